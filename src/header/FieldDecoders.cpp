/*
 * Turns the raw code bytes of a header into display text by fixed tables, with a fallback text for
 * codes that have no entry. The functions keep no state and accept every byte value, so callers
 * need no range check of their own.
 */
#include "header/FieldDecoders.h"

namespace cartolux {

std::string TypeText(std::uint8_t typeCode) {
    switch (typeCode) {
    case 0x00:
        return "ROM";
    case 0x01:
        return "ROM/RAM";
    case 0x02:
        return "ROM/SRAM";
    case 0x03:
        return "ROM/DSP1";
    case 0x04:
        return "ROM/DSP1/RAM";
    case 0x05:
        return "ROM/DSP1/SRAM";
    case 0x13:
        return "ROM/FX";
    case 0xE3:
        return "ROM/RAM/GB";
    case 0xF6:
        return "ROM/DSP2";
    default:
        return "Invalid ROM Type";
    }
}

// An unknown type code still keeps the mapping in front, as in "HiROM/Invalid ROM Type".
std::string MapTypeText(Mapping mapping, std::uint8_t typeCode) {
    return (mapping == Mapping::HiROM ? "HiROM/" : "LoROM/") + TypeText(typeCode);
}

// In the list wording codes 8 to 12 double from 2 Mbit, so 11 gives 2 << 3 = 16; code 13 breaks
// the series with 48, which is why a formula cannot stand in for the table.
std::string RomSizeText(std::uint8_t romSizeCode, FieldWording wording) {
    const bool list = wording == FieldWording::List;
    switch (romSizeCode) {
    case 8:
        return "2 Mbit";
    case 9:
        return "4 Mbit";
    case 10:
        return "8 Mbit";
    case 11:
        return list ? "16 Mbit" : "10/12/16 Mbit";
    case 12:
        return list ? "32 Mbit" : "24/32 Mbit";
    case 13:
        return list ? "48 Mbit" : "48/64 Mbit";
    default:
        return "Invalid ROM Size";
    }
}

// Code 0 gives an empty text, distinct from the invalid one, so a caller that joins fields must
// cope with an empty part. From 1 to 5 the size doubles: code 4 is 16 << 3 = 128 Kbit.
std::string SramSizeText(std::uint8_t sramSizeCode) {
    switch (sramSizeCode) {
    case 0:
        return "";
    case 1:
        return "16 Kbit";
    case 2:
        return "32 Kbit";
    case 3:
        return "64 Kbit";
    case 4:
        return "128 Kbit";
    case 5:
        return "256 Kbit";
    default:
        return "Invalid SRAM Size";
    }
}

std::string CountryText(std::uint8_t countryCode) {
    switch (countryCode) {
    case 0:
        return "Japan";
    case 1:
        return "USA";
    case 2:
        return "Europe/Oceania/Asia";
    case 3:
        return "Sweden";
    case 4:
        return "Finland";
    case 5:
        return "Denmark";
    case 6:
        return "France";
    case 7:
        return "Holland";
    case 8:
        return "Spain";
    case 9:
        return "Germany/Austria";
    case 10:
        return "Italy";
    case 11:
        return "Hong Kong/China";
    case 12:
        return "Indonesia";
    case 13:
        return "Korea";
    default:
        return "Unknown Country";
    }
}

// Code 14 names no country but still counts as PAL.
std::string VideoText(std::uint8_t countryCode) {
    if (countryCode <= 1)
        return "NTSC";
    // Relies on the test above having taken 0 and 1, so this covers 2 to 14.
    if (countryCode <= 14)
        return "PAL";
    return "Invalid Video";
}

// The byte is printed in decimal and unpadded: 0 gives "1.0" and 0x10 gives "1.16".
std::string VersionText(std::uint8_t versionCode) {
    return "1." + VersionNumberText(versionCode);
}

std::string VersionNumberText(std::uint8_t versionCode) {
    return std::to_string(versionCode);
}

} // namespace cartolux
