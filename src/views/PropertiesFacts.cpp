/*
 * Gathers a ROM's file status and header and words them for the Properties dialog.
 * ReadPropertiesFacts asks for the status first, then reads the header and its details through one
 * source, and turns them into text once that source reports no error. ReadPropertiesBytes makes
 * the same two reads and drops their results, so a read added to one belongs in the other too.
 */
#include "views/PropertiesFacts.h"

#include "common/FileStatus.h"
#include "header/AnsiCodePage.h"
#include "header/CartHeader.h"
#include "header/FieldDecoders.h"
#include "header/KatakanaTitle.h"
#include "header/LicenseeTable.h"
#include "library/RomItem.h"
#include "library/RomItemSource.h"

namespace cartolux {

std::optional<PropertiesFacts> ReadPropertiesFacts(const std::string& romFolder,
                                                   const RomItem& item, int& error,
                                                   ArchiveHeaderCache* archiveHeaders) {
    const std::optional<FileStatus> status = QueryFileStatus(ItemFilePath(romFolder, item), error);
    if (!status)
        return std::nullopt;
    RomItemSource rom(romFolder, item, archiveHeaders);
    const CartHeader header = ReadCartHeader(rom, HeaderView::Properties);
    const HeaderDetails details = ReadHeaderDetails(rom, rom.length());
    // Checked before any field is filled, so what a failed read left in the header never reaches
    // the dialog.
    if (rom.error() != 0) {
        error = rom.error();
        return std::nullopt;
    }

    PropertiesFacts facts;
    facts.size = ByteCountText(status->length);
    facts.modified = status->modified;
    facts.attributes = AttributeLetters(status->attributes);
    facts.title = AnsiToUtf8(ViewTitle(header, HeaderView::Properties));
    facts.romType = MapTypeText(header.layout.mapping, header.typeCode);
    facts.romSize = RomSizeText(header.romSizeCode, FieldWording::Properties);
    facts.sramSize = SramSizeText(header.sramSizeCode);
    facts.country = CountryText(header.countryCode);
    facts.version = VersionText(header.versionCode);
    facts.licensee = LicenseeText(header.licenseeCode, FieldWording::Properties);
    facts.video = VideoText(header.countryCode);
    // The size above is that of the file on disk, here the archive; an entry brings its own name
    // and size besides.
    if (item.entry) {
        facts.entryName = item.entry->name;
        facts.entrySize = ByteCountText(item.entry->size);
    }
    facts.katakanaTitle = KatakanaTitle(header.title, header.countryCode);
    facts.headerCheck = details.secondOpinion;
    facts.details = DetailLinesOf(details);
    facts.headerFound = details.scored.found();
    return facts;
}

void ReadPropertiesBytes(ByteSource& rom, std::uint64_t length) {
    (void)ReadCartHeader(rom, HeaderView::Properties);
    (void)ReadHeaderDetails(rom, length);
}

std::string ByteCountText(std::uint64_t length) {
    const std::string digits = std::to_string(length);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in where the digits still to come are a multiple of three: "1048576" has
        // seven, so before indices 1 and 4. The test for i > 0 keeps "512" from starting with a
        // space.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text.push_back(' ');
        text.push_back(digits[i]);
    }
    return text + " bytes";
}

std::string AttributeLetters(int attributes) {
    std::string letters;
    if (attributes & kReadOnlyAttribute)
        letters += 'R';
    if (attributes & kHiddenAttribute)
        letters += 'H';
    if (attributes & kArchiveAttribute)
        letters += 'A';
    return letters;
}

} // namespace cartolux
