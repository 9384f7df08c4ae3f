/*
 * Turns a listed item's header into the texts of its row: ReadRomListRow reads through ReadRomItem
 * and hands the header to RomListCellsOf.
 */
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

// The order is that of the columns from Name on, and the model finds cells by position: swapping
// two entries would show them under each other's captions.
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

std::optional<RomListReading> ReadRomListRow(const std::string& romFolder, const RomItem& item,
                                             int& error) {
    const std::optional<RomItemReading> read =
        ReadRomItem(romFolder, item, HeaderView::RomList, error);
    if (!read)
        return std::nullopt;
    // The list cannot show a maker code that is no hexadecimal number, so the file counts as
    // unreadable.
    if (!read->header.licenseeConverted) {
        // The reading itself succeeded, so no failure code is set yet; the caller needs one to
        // report.
        error = EINVAL;
        return std::nullopt;
    }
    return RomListReading{RomListCellsOf(read->header), read->length};
}

} // namespace cartolux
