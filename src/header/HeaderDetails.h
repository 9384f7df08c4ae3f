#pragma once

#include "header/ByteSource.h"
#include "header/CartHeader.h"
#include "header/CopierHeaderKind.h"
#include "header/ScoredHeader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cartolux {

// The fields that only the extended header holds; present when the licensee byte is 0x33.
struct ExtendedHeader {
    std::string makerCode;           // 2 bytes at -0x10
    std::string gameCode;            // 4 bytes at -0x0E
    std::uint8_t expansionRamCode{}; // -0x03
};

// Everything the header at the scored place holds, beside where the locator found it.
struct HeaderDetails {
    HeaderLayout located;
    ScoredReading scored;
    std::optional<CopierHeaderKind> copierHeader; // where the size says there is one
    std::string secondOpinion;                    // empty when both readings agree
    std::string title;                            // the 21 bytes at the scored place
    std::optional<std::string> katakanaTitle;
    std::uint8_t mapByte{};
    std::uint8_t typeCode{};
    std::uint8_t romSizeCode{};
    std::uint8_t sramSizeCode{};
    std::uint8_t countryCode{};
    std::uint8_t licenseeByte{};
    std::uint8_t versionCode{};
    std::uint8_t chipsetSubtype{}; // -0x01, names the custom chips
    std::uint16_t complement{};
    std::uint16_t checksum{};
    std::optional<ExtendedHeader> extended;
};

[[nodiscard]] HeaderDetails ReadHeaderDetails(ByteSource& rom, std::uint64_t fileSize);

// One line of the full header view: a key for machines, a caption and a value for people.
struct DetailLine {
    std::string key;
    std::string caption;
    std::string value; // UTF-8

    friend bool operator==(const DetailLine&, const DetailLine&) = default;
};

// The view in the order it reads best: both places, then the header's fields.
[[nodiscard]] std::vector<DetailLine> DetailLinesOf(const HeaderDetails& details);

// Every key DetailLinesOf gives, in its order, with those of the lines only some headers have:
// the columns of a table of many files.
[[nodiscard]] std::vector<std::string> DetailKeys();

} // namespace cartolux
