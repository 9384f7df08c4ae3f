#pragma once

#include "header/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cartolux {

enum class Mapping { LoROM, HiROM };

struct HeaderLayout {
    int copierOffset = 0; // 0 or 512
    Mapping mapping = Mapping::LoROM;
    std::uint64_t headerOffset = 0x7FC0; // file offset of the first title byte

    friend bool operator==(const HeaderLayout&, const HeaderLayout&) = default;
};

inline constexpr int kCopierHeaderSize = 512;
inline constexpr std::size_t kTitleLength = 21;
inline constexpr std::uint8_t kExtendedLicensee = 0x33;

// Offsets of the header fields from the first title byte (`headerOffset`).
inline constexpr int kMakerCodeOffset = -0x10;
inline constexpr int kMapByteOffset = 0x15;
inline constexpr int kTypeCodeOffset = 0x16;
inline constexpr int kRomSizeCodeOffset = 0x17;
inline constexpr int kSramSizeCodeOffset = 0x18;
inline constexpr int kCountryCodeOffset = 0x19;
inline constexpr int kLicenseeByteOffset = 0x1A;
inline constexpr int kVersionCodeOffset = 0x1B;

struct CartHeader {
    HeaderLayout layout;
    std::string title; // exactly 21 bytes as stored (Windows-1252), NULs kept
    std::uint8_t typeCode = 0;
    std::uint8_t romSizeCode = 0;
    std::uint8_t sramSizeCode = 0;
    std::uint8_t countryCode = 0;
    std::uint8_t licenseeByte = 0;
    std::uint8_t versionCode = 0;
    std::string makerCode; // 2 bytes as stored, read only for licenseeByte 0x33
    int licenseeCode = 0;
    bool licenseeConverted = true;

    friend bool operator==(const CartHeader&, const CartHeader&) = default;
};

// The views that read a header; each reads it by the same steps but for the rules below.
enum class HeaderView { RomList, Properties, RomInfo, Listing };

struct ViewRules {
    bool shortTitleAsJ;             // a title starting below '0' or above 'z' shows as "J"
    bool makerCodeAsRead;           // skip turning a pair with a non-digit second byte into "00"
    bool unconvertedMakerCodeFails; // otherwise such a pair gives licensee code 0
};

ViewRules RulesOf(HeaderView view);

// The licensee code the two maker code bytes give in the view; nothing when they do not convert.
[[nodiscard]] std::optional<int> MakerCodeValue(std::string_view makerCode, HeaderView view);

HeaderLayout LocateHeader(ByteSource& rom);
CartHeader ReadCartHeader(ByteSource& rom, HeaderView view);

// The title as the view shows it, still in stored bytes.
std::string ViewTitle(const CartHeader& header, HeaderView view);

} // namespace cartolux
