#pragma once

#include "header/ScoredHeader.h"

#include <cstdint>
#include <string>

namespace cartolux {

// The texts of the full header view. Each takes the raw code and names it fully, with the
// code in hexadecimal after it where the code is not plain from the text.

// "HiROM, FastROM (0x31)"; the place named as ScoredPlaceName names it.
[[nodiscard]] std::string MappingDetailText(const std::string& place, std::uint8_t mapByte);

// "2 Mbit (0x08)"; every code up to 8 Gbit, "Unknown (0xNN)" beyond.
[[nodiscard]] std::string RomSizeDetailText(std::uint8_t romSizeCode);

// "None (0x00)", "64 Kbit (0x03)", ...
[[nodiscard]] std::string SramSizeDetailText(std::uint8_t sramSizeCode);

// Expansion RAM of the extended header, read like the SRAM size.
[[nodiscard]] std::string ExpansionRamDetailText(std::uint8_t expansionRamCode);

// What the cartridge holds, from the type byte's low half: "ROM, chip, RAM, battery (0x15)".
[[nodiscard]] std::string CartridgeDetailText(std::uint8_t typeCode);

// The expansion chip, from the type byte's high half and, for the custom chips, the chipset
// subtype of the extended header; "None" for a cartridge without one.
[[nodiscard]] std::string ChipDetailText(std::uint8_t typeCode, std::uint8_t chipsetSubtype);

// "Japan (NTSC)", with the regions past those the editor offers.
[[nodiscard]] std::string CountryDetailText(std::uint8_t countryCode);

// "0x5343, complement 0x4343: not a pair".
[[nodiscard]] std::string ChecksumDetailText(std::uint16_t checksum, std::uint16_t complement);

// "0x1F" style, two hexadecimal digits.
[[nodiscard]] std::string HexByte(std::uint8_t byte);

// "0x7FC0" style, as many digits as the offset needs.
[[nodiscard]] std::string HexOffset(std::uint64_t offset);

} // namespace cartolux
