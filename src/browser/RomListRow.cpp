#include "browser/RomListRow.h"

#include "browser/RomItemReading.h"
#include "common/TextHelpers.h"
#include "header/AnsiCodePage.h"
#include "header/FieldDecoders.h"
#include "header/LicenseeTable.h"

#include <cerrno>

namespace cartolux {

std::string RomFolderOf(std::string folderTreePath) {
    AddTrailingSlash(folderTreePath);
    return folderTreePath;
}

RomListCells RomListCellsOf(const CartHeader& header) {
    return {
        AnsiToUtf8(ViewTitle(header, HeaderView::RomList)),
        RomSizeText(header.romSizeCode, FieldWording::List),
        MapTypeText(header.layout.mapping, header.typeCode),
        SramSizeText(header.sramSizeCode),
        VideoText(header.countryCode),
        LicenseeText(header.licenseeCode, FieldWording::List),
        VersionText(header.versionCode),
    };
}

RomListReading ReadRomListRow(const std::string& romFolder, const RomItem& item) {
    const RomItemReading read = ReadRomItem(romFolder, item, HeaderView::RomList);
    RomListReading reading;
    reading.length = read.length;
    if (read.error != 0) {
        reading.error = read.error;
        return reading;
    }
    // The list cannot show a maker code that is no hexadecimal number, so the file counts as
    // unreadable.
    if (!read.header.licenseeConverted) {
        reading.error = EINVAL;
        return reading;
    }
    reading.cells = RomListCellsOf(read.header);
    return reading;
}

} // namespace cartolux
