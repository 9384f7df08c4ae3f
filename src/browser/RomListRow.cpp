#include "browser/RomListRow.h"

#include "common/TextHelpers.h"
#include "header/AnsiCodePage.h"
#include "header/FieldDecoders.h"
#include "header/LicenseeTable.h"
#include "header/RomFile.h"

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
    // A maker code that is no hexadecimal number reads as licensee 0, "No License": the file
    // was read fine, so the load goes on.
    reading.cells = RomListCellsOf(header);
    return reading;
}

} // namespace cartolux
