#include "browser/RomListRow.h"

#include "common/TextHelpers.h"
#include "header/AnsiCodePage.h"
#include "header/FieldDecoders.h"
#include "header/LicenseeTable.h"
#include "header/RomFile.h"
#include "verify/SecondOpinion.h"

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

RomListReading ReadRomListRow(const std::string& path) {
    RomListReading reading;
    RomFile rom(path);
    const CartHeader header = ReadCartHeader(rom, HeaderView::RomList);
    reading.length = rom.length();
    if (rom.error() != 0) {
        reading.error = rom.error();
        return reading;
    }
    // The list cannot show a maker code that is no hexadecimal number, so the file counts as
    // unreadable.
    if (!header.licenseeConverted) {
        reading.error = EINVAL;
        return reading;
    }
    reading.cells = RomListCellsOf(header);
    reading.secondOpinion = SecondOpinionOf(rom, reading.length);
    return reading;
}

} // namespace cartolux
