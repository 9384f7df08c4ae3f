#include "header/HeaderDetails.h"

#include "header/AnsiCodePage.h"
#include "header/ChecksumPair.h"
#include "header/DetailTexts.h"
#include "header/FieldDecoders.h"
#include "header/KatakanaTitle.h"
#include "header/LicenseeTable.h"
#include "header/SecondOpinion.h"

#include <array>

namespace cartolux {

namespace {

// The extended header stands in the 16 bytes before the title.
constexpr int kExtendedLength = 0x10;
constexpr int kGameCodeAt = 0x02; // from the start of the extended header
constexpr int kGameCodeLength = 4;
constexpr int kExpansionRamAt = 0x0D;
constexpr int kChipsetSubtypeAt = 0x0F;
constexpr int kMakerCodeLength = 2;

// From the title to the end of the checksum pair.
constexpr int kHeaderLength = kComplementOffset + kChecksumPairLength;

std::string Bytes(const std::uint8_t* bytes, int length) {
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

std::string PlaceText(int copierOffset, const std::string& place, std::uint64_t headerOffset) {
    return place + (copierOffset != 0 ? " with" : " without") + " a copier header, at " +
           HexOffset(headerOffset);
}

std::string LocatedText(const HeaderLayout& layout) {
    return PlaceText(layout.copierOffset, ScoredMappingName(ScoredMappingOf(layout.mapping)),
                     layout.headerOffset);
}

// An undecided reading names why, and where the fields below were read all the same.
std::string ScoredText(const ScoredReading& scored) {
    const std::string place =
        PlaceText(scored.copierOffset, ScoredPlaceName(scored), scored.headerOffset());
    if (scored.decided)
        return place;
    if (!scored.fits())
        return "Undecided: " + scored.undecidedReason();
    return "Undecided: " + scored.undecidedReason() + "; the fields below are read at " + place;
}

std::string ChecksumText(const HeaderDetails& d) {
    if (!d.scored.fits())
        return "None: the file is too short to hold a header";
    return ChecksumDetailText(d.checksum, d.complement);
}

// The maker code read as the Properties dialog reads it; one that does not convert gives code 0.
int LicenseeCodeOf(const HeaderDetails& details) {
    if (!details.extended)
        return details.licenseeByte;
    return MakerCodeValue(details.extended->makerCode, HeaderView::Properties).value_or(0);
}

} // namespace

HeaderDetails ReadHeaderDetails(ByteSource& rom, std::uint64_t fileSize) {
    HeaderDetails details;
    details.located = LocateHeader(rom);
    details.scored = ReadScoredHeader(rom, fileSize);
    details.secondOpinion = SecondOpinionOf(fileSize, details.located, details.scored);
    if (details.scored.copierOffset != 0) {
        std::array<std::uint8_t, kCopierHeaderSize> copier{};
        rom.read(0, copier);
        details.copierHeader = CopierHeaderKindOf(copier);
    }

    std::array<std::uint8_t, kExtendedLength + kHeaderLength> bytes{};
    rom.read(details.scored.headerOffset() - kExtendedLength, bytes);
    const std::uint8_t* extended = bytes.data();
    const std::uint8_t* header = bytes.data() + kExtendedLength;

    // The standard header: title, map byte, type, ROM size, SRAM size, country, licensee and
    // version from +0x00 on, then the complement and the checksum, little-endian words.
    details.title = Bytes(header, kTitleLength);
    details.mapByte = header[kMapByteOffset];
    details.typeCode = header[kTypeCodeOffset];
    details.romSizeCode = header[kRomSizeCodeOffset];
    details.sramSizeCode = header[kSramSizeCodeOffset];
    details.countryCode = header[kCountryCodeOffset];
    details.licenseeByte = header[kLicenseeByteOffset];
    details.versionCode = header[kVersionCodeOffset];
    details.complement = LittleEndianWord(header + kComplementOffset);
    details.checksum = LittleEndianWord(header + kChecksumOffset);
    // The subtype byte is the last of the extended header, but boards with a custom chip carry
    // it even where the rest of that header is blank.
    details.chipsetSubtype = extended[kChipsetSubtypeAt];
    // Licensee byte 0x33 says the 16 bytes before the title are the extended header: maker
    // code, game code, then (at +0x0D) the expansion RAM size.
    if (details.licenseeByte == kExtendedLicensee)
        details.extended = ExtendedHeader{
            .makerCode = Bytes(extended, kMakerCodeLength),
            .gameCode = Bytes(extended + kGameCodeAt, kGameCodeLength),
            .expansionRamCode = extended[kExpansionRamAt],
        };
    details.katakanaTitle = KatakanaTitle(details.title, details.countryCode);
    return details;
}

std::vector<DetailLine> DetailLinesOf(const HeaderDetails& d) {
    std::vector<DetailLine> lines = {
        {"located", "Located", LocatedText(d.located)},
        {"scored", "Scored", ScoredText(d.scored)},
    };
    if (d.copierHeader)
        lines.push_back({"copierHeader", "Copier header", CopierHeaderKindText(*d.copierHeader)});
    if (!d.secondOpinion.empty())
        lines.push_back({"headerCheck", "Header check", d.secondOpinion});
    lines.push_back({"title", "Title", AnsiToUtf8(d.title)});
    if (d.katakanaTitle)
        lines.push_back({"katakanaTitle", "Katakana title", *d.katakanaTitle});
    // Each field by its rule: the place the scored reading chose and the map byte's speed bit;
    // the type byte's low half (memory) and high half (chip, with the subtype for 0xF); sizes
    // as 1 KiB << code; the country table with the regions past 13; the licensee table by the
    // licensee byte or the extended maker code; "1." and the version byte; the checksum pair.
    const DetailLine fields[] = {
        {"mapping", "Mapping", MappingDetailText(ScoredPlaceName(d.scored), d.mapByte)},
        {"cartridge", "Cartridge", CartridgeDetailText(d.typeCode)},
        {"chip", "Chip", ChipDetailText(d.typeCode, d.chipsetSubtype)},
        {"romSize", "ROM size", RomSizeDetailText(d.romSizeCode)},
        {"sramSize", "SRAM size", SramSizeDetailText(d.sramSizeCode)},
        {"country", "Country", CountryDetailText(d.countryCode)},
        {"licensee", "Licensee", LicenseeText(LicenseeCodeOf(d), FieldWording::Properties)},
        {"version", "Version", VersionText(d.versionCode)},
        {"checksum", "Checksum", ChecksumText(d)},
    };
    lines.insert(lines.end(), std::begin(fields), std::end(fields));
    if (d.extended) {
        lines.push_back({"makerCode", "Maker code", AnsiToUtf8(d.extended->makerCode)});
        lines.push_back({"gameCode", "Game code", AnsiToUtf8(d.extended->gameCode)});
        lines.push_back({"expansionRam", "Expansion RAM",
                         ExpansionRamDetailText(d.extended->expansionRamCode)});
    }
    return lines;
}

std::vector<std::string> DetailKeys() {
    // A header with every line that only some have.
    HeaderDetails every;
    every.copierHeader = CopierHeaderKind{};
    every.secondOpinion = "-";
    every.katakanaTitle = std::string();
    every.extended = ExtendedHeader{};
    std::vector<std::string> keys;
    for (DetailLine& line : DetailLinesOf(every))
        keys.push_back(std::move(line.key));
    return keys;
}

} // namespace cartolux
