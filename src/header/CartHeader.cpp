/*
 * Finds the header of a cartridge image and decodes its fields, together with the small
 * differences between the views that show it. ReadCartHeader first lets LocateHeader probe single
 * bytes for the offset, then loads the whole header in one read through HeaderBlock and copies the
 * fields out. Only the extended licensee byte brings in the maker code, which MakerCodeValue
 * converts under the rules RulesOf gives for the view. ViewTitle applies the title rule later, on
 * the stored bytes, so CartHeader itself keeps the title as read.
 */
#include "header/CartHeader.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace cartolux {

namespace {

constexpr std::uint64_t kCopierTestOffset = 299;
constexpr std::uint64_t kLoRomPlace = 0x7FC0;
constexpr std::uint64_t kHiRomPlace = 0xFFC0;

// The header is read as one block, from the maker code in front of the title up to the
// version byte.
constexpr int kBlockLead = -kMakerCodeOffset;
// The lead is 16 bytes and the version byte sits at 0x1B (27), so the block is 16 + 27 + 1 = 44
// bytes.
constexpr std::size_t kBlockSize = kBlockLead + kVersionCodeOffset + 1;

class HeaderBlock {
public:
    // The offset is that of the first title byte and must be at least 16, or the unsigned
    // subtraction wraps. The lowest one LocateHeader gives is 0x7FC0.
    HeaderBlock(ByteSource& rom, std::uint64_t headerOffset) {
        rom.read(headerOffset - kBlockLead, bytes_);
    }
    std::uint8_t at(int offset) const { return bytes_[index(offset)]; }
    std::string text(int offset, std::size_t length) const {
        return std::string(reinterpret_cast<const char*>(&bytes_[index(offset)]), length);
    }

private:
    // Shifts a title-relative offset into the array: the maker code at -16 lands on index 0, the
    // title on 16. Nothing checks the range, so a field added past the version byte needs a larger
    // kBlockSize.
    static std::size_t index(int offset) { return static_cast<std::size_t>(offset + kBlockLead); }

    std::array<std::uint8_t, kBlockSize> bytes_{};
};

std::uint8_t ReadByte(ByteSource& rom, std::uint64_t offset) {
    std::uint8_t byte = 0;
    rom.read(offset, std::span(&byte, 1));
    return byte;
}

bool IsAsciiLetter(std::uint8_t byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<int> HexDigitValue(char c) {
    if (IsDecimalDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return std::nullopt;
}

// Only a first character that is no hex digit fails; a second one that is none ends the
// number after the first digit ("1G" reads as 1).
std::optional<int> HexPairValue(std::string_view pair) {
    const auto high = HexDigitValue(pair[0]);
    if (!high)
        return std::nullopt;
    const auto low = HexDigitValue(pair[1]);
    return low ? *high * 16 + *low : *high;
}

} // namespace

// The pair must hold at least two characters. "1F" gives 31 in the Properties view but 0 in the
// others, as its second byte is no decimal digit; "G1" passes that test everywhere and then fails
// to convert.
std::optional<int> MakerCodeValue(std::string_view makerCode, HeaderView view) {
    if (!RulesOf(view).makerCodeAsRead && !IsDecimalDigit(makerCode[1]))
        return 0; // the pair counts as "00"
    return HexPairValue(makerCode);
}

ViewRules RulesOf(HeaderView view) {
    switch (view) {
    case HeaderView::RomList:
        return {.shortTitleAsJ = true, .makerCodeAsRead = false, .unconvertedMakerCodeFails = true};
    case HeaderView::Properties:
        return {
            .shortTitleAsJ = false, .makerCodeAsRead = true, .unconvertedMakerCodeFails = false};
    case HeaderView::RomInfo:
        return {
            .shortTitleAsJ = false, .makerCodeAsRead = false, .unconvertedMakerCodeFails = true};
    case HeaderView::Listing:
        // Gives licensee 0 like the Properties dialog rather than stopping the listing.
        return {
            .shortTitleAsJ = false, .makerCodeAsRead = false, .unconvertedMakerCodeFails = false};
    }
    std::abort(); // not a HeaderView
}

// The copier test comes first because its result shifts the mapping probe. With a copier header
// the HiROM probe reads 0xFFC0 + 512 = 0x101C0; a letter there means HiROM, and anything else,
// even a digit, falls back to LoROM at 0x81C0.
HeaderLayout LocateHeader(ByteSource& rom) {
    HeaderLayout layout;
    layout.copierOffset = ReadByte(rom, kCopierTestOffset) == 0 ? kCopierHeaderSize : 0;
    const std::uint64_t copier = static_cast<std::uint64_t>(layout.copierOffset);
    layout.mapping =
        IsAsciiLetter(ReadByte(rom, kHiRomPlace + copier)) ? Mapping::HiROM : Mapping::LoROM;
    layout.headerOffset = (layout.mapping == Mapping::HiROM ? kHiRomPlace : kLoRomPlace) + copier;
    return layout;
}

CartHeader ReadCartHeader(ByteSource& rom, HeaderView view) {
    CartHeader header;
    header.layout = LocateHeader(rom);
    const HeaderBlock block(rom, header.layout.headerOffset);
    header.title = block.text(0, kTitleLength);
    header.typeCode = block.at(kTypeCodeOffset);
    header.romSizeCode = block.at(kRomSizeCodeOffset);
    header.sramSizeCode = block.at(kSramSizeCodeOffset);
    header.countryCode = block.at(kCountryCodeOffset);
    header.licenseeByte = block.at(kLicenseeByteOffset);
    header.versionCode = block.at(kVersionCodeOffset);
    // A plain licensee byte is the code itself; makerCode then stays empty and licenseeConverted
    // keeps its default of true.
    if (header.licenseeByte != kExtendedLicensee) {
        header.licenseeCode = header.licenseeByte;
        return header;
    }
    header.makerCode = block.text(kMakerCodeOffset, 2);
    const auto code = MakerCodeValue(header.makerCode, view);
    // Kept apart from the code, since a pair that does not convert also ends up as 0 and would
    // otherwise look like a real "00".
    header.licenseeConverted = code.has_value();
    header.licenseeCode = code.value_or(0);
    return header;
}

std::string ViewTitle(const CartHeader& header, HeaderView view) {
    if (RulesOf(view).shortTitleAsJ && !header.title.empty()) {
        const auto first = static_cast<unsigned char>(header.title.front());
        if (first < '0' || first > 'z')
            return "J";
    }
    return header.title;
}

} // namespace cartolux
