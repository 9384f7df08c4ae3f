/*
 * Turns a listed ROM into the texts of its list row: ReadRomListRow reads the item through
 * ReadRomItem, and RomListCellsOf words the header that comes back. ReadAsRowsDo makes those reads
 * and the listing's ahead of time, keeping no result.
 */
#include "library/RomListRow.h"

#include "common/TextHelpers.h"
#include "header/AnsiCodePage.h"
#include "header/FieldDecoders.h"
#include "header/LicenseeTable.h"
#include "header/SecondOpinion.h"
#include "library/RomItemReading.h"

namespace cartolux {

std::string RomFolderOf(std::string folderTreePath) {
    AddTrailingSlash(folderTreePath);
    return folderTreePath;
}

RomListCells RomListCellsOf(const CartHeader& header) {
    // The order must stay that of RomListColumn from Name to Version, as CellIndex finds a cell by
    // column number: Size, column 2, is cell 1.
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

void ReadAsRowsDo(ByteSource& rom, std::uint64_t length) {
    (void)ReadCartHeader(rom, HeaderView::RomList);
    (void)ReadCartHeader(rom, HeaderView::Listing);
    (void)SecondOpinionOf(rom, length);
}

std::optional<RomListReading> ReadRomListRow(const std::string& romFolder, const RomItem& item,
                                             int& error, ArchiveHeaderCache* archiveHeaders) {
    std::string secondOpinion;
    // The second opinion needs the ROM's bytes, so it is taken in the callback, while ReadRomItem
    // has the item open.
    const std::optional<RomItemReading> read = ReadRomItem(
        romFolder, item, HeaderView::RomList, error,
        [&](ByteSource& rom, std::uint64_t length) {
            secondOpinion = SecondOpinionOf(rom, length);
        },
        archiveHeaders);
    if (!read)
        return std::nullopt;
    // A maker code that is no hexadecimal number reads as licensee 0, "No License": the file
    // was read fine, so the load goes on.
    return RomListReading{RomListCellsOf(read->header), read->length, std::move(secondOpinion)};
}

} // namespace cartolux
