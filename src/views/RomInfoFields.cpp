/*
 * Turns a ROM's header into what the header editor shows: text for the free fields, positions in
 * fixed choice tables for the coded ones. ReadRomInfoFields takes the file's identity, then reads
 * the header, the first bytes and the second opinion through one source. Once the errors are
 * checked, RomInfoFieldsOf builds the fields from these without reading anything itself.
 */
#include "views/RomInfoFields.h"

#include "header/AnsiCodePage.h"
#include "header/FieldDecoders.h"
#include "header/SecondOpinion.h"
#include "library/RomItem.h"
#include "library/RomItemSource.h"
#include "views/LicenseeChoiceList.h"

#include <array>

namespace cartolux {

namespace {

// RomInfoFields keeps positions in these tables, not codes, so moving or inserting an entry
// changes what a position means. One code can cover several sizes, as 0x0B does.
constexpr CodeChoice kRomSizes[] = {
    {0x08, "2 Mbit"},        {0x09, "4 Mbit"},     {0x0A, "8 Mbit"},
    {0x0B, "10/12/16 Mbit"}, {0x0C, "24/32 Mbit"}, {0x0D, "48/64 Mbit"},
};

// The codes have gaps: position 6 is code 0x13, so a position cannot stand in for a code.
constexpr CodeChoice kRomTypes[] = {
    {0x00, "ROM"},      {0x01, "ROM/RAM"},      {0x02, "ROM/SRAM"},
    {0x03, "ROM/DSP1"}, {0x04, "ROM/DSP1/RAM"}, {0x05, "ROM/DSP1/SRAM"},
    {0x13, "ROM/FX"},   {0xE3, "ROM/RAM/GB"},   {0xF6, "ROM/DSP2"},
};

constexpr CodeChoice kSramSizes[] = {
    {0x00, "none"},    {0x01, "16 Kbit"},  {0x02, "32 Kbit"},
    {0x03, "64 Kbit"}, {0x04, "128 Kbit"}, {0x05, "256 Kbit"},
};

constexpr CodeChoice kCountries[] = {
    {0x00, "Japan (NTSC)"},          {0x01, "USA (NTSC)"},    {0x02, "Europe/Oceania/Asia (PAL)"},
    {0x03, "Sweden (PAL)"},          {0x04, "Finland (PAL)"}, {0x05, "Denmark (PAL)"},
    {0x06, "France (PAL)"},          {0x07, "Holland (PAL)"}, {0x08, "Spain (PAL)"},
    {0x09, "Germany/Austria (PAL)"}, {0x0A, "Italy (PAL)"},   {0x0B, "Hong Kong/China (PAL)"},
    {0x0C, "Indonesia (PAL)"},       {0x0D, "Korea (PAL)"},
};

// The top two bits of a byte inside a multi-byte UTF-8 character are 10; a character's first byte
// has others.
bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Bytes of multi-byte UTF-8 characters lie outside a to z and pass unchanged, whatever the locale.
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

std::span<const CodeChoice> RomSizeChoices() {
    return kRomSizes;
}
std::span<const CodeChoice> RomTypeChoices() {
    return kRomTypes;
}
std::span<const CodeChoice> SramChoices() {
    return kSramSizes;
}
std::span<const CodeChoice> CountryChoices() {
    return kCountries;
}

int ChoiceIndex(std::span<const CodeChoice> choices, int code, int fallback) {
    for (std::size_t index = 0; index < choices.size(); ++index)
        if (choices[index].code == code)
            return static_cast<int>(index);
    return fallback;
}

RomInfoFields RomInfoFieldsOf(const CartHeader& header, const std::string& path,
                              std::span<const std::uint8_t, kDumpLength> firstBytes) {
    RomInfoFields fields;
    fields.title = AnsiToUtf8(ViewTitle(header, HeaderView::RomInfo));
    // A type or size code the tables lack shows as their first entry, "ROM" or "2 Mbit", so
    // position 0 does not prove that the header holds that code. SRAM and country show no choice
    // instead.
    fields.romType = ChoiceIndex(kRomTypes, header.typeCode, 0);
    fields.romSize = ChoiceIndex(kRomSizes, header.romSizeCode, 0);
    fields.sram = ChoiceIndex(kSramSizes, header.sramSizeCode, kNoChoice);
    fields.country = ChoiceIndex(kCountries, header.countryCode, kNoChoice);
    fields.licensee = LicenseeChoicePosition(header.licenseeCode);
    fields.version = VersionNumberText(header.versionCode);
    fields.extension = ExtensionText(path);
    fields.dump = DumpText(firstBytes);
    return fields;
}

std::optional<RomInfoFields> ReadRomInfoFields(const std::string& romFolder, const RomItem& item,
                                               int& error, ArchiveHeaderCache* archiveHeaders) {
    const std::optional<FileIdentity> identity =
        IdentityOfPath(ItemFilePath(romFolder, item), error);
    if (!identity)
        return std::nullopt;
    RomItemSource rom(romFolder, item, archiveHeaders);
    const CartHeader header = ReadCartHeader(rom, HeaderView::RomInfo);
    // Starts as zeros, so bytes the read leaves untouched show as dots in the dump.
    std::array<std::uint8_t, kDumpLength> firstBytes{};
    rom.read(0, firstBytes);
    std::string headerCheck = SecondOpinionOf(rom, rom.length());
    // A read error goes before an unconverted maker code, which has no errno of its own and is
    // reported as EINVAL.
    if (rom.error() != 0 || !header.licenseeConverted) {
        error = rom.error() != 0 ? rom.error() : EINVAL;
        return std::nullopt;
    }
    // An entry's extension is its own name's, not the archive's.
    RomInfoFields fields = RomInfoFieldsOf(header, ItemPath(romFolder, item), firstBytes);
    fields.identity = *identity;
    fields.headerCheck = std::move(headerCheck);
    return fields;
}

std::string ExtensionText(std::string_view path) {
    // Steps back whole characters, not bytes, so the cut never splits one. No dot is looked for:
    // "game.sfc" gives "SFC", "a.gz" gives ".GZ", and a shorter text is taken whole.
    std::size_t start = path.size();
    for (int characters = 0; characters < 3 && start > 0; ++characters) {
        --start;
        while (start > 0 && IsContinuationByte(path[start]))
            --start;
    }
    std::string extension(path.substr(start));
    for (char& c : extension)
        c = AsciiUpper(c);
    return extension;
}

std::string DumpText(std::span<const std::uint8_t> bytes) {
    std::string ansi(bytes.begin(), bytes.end());
    // Done before the conversion, byte for byte; a real "." in the file looks the same afterwards,
    // so the dump cannot be turned back into bytes.
    for (char& c : ansi)
        if (c == '\0')
            c = '.';
    return AnsiToUtf8(ansi);
}

} // namespace cartolux
