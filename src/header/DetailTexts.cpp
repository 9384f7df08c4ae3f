/*
 * Turns raw header codes into readable text and keeps nothing between calls. Most texts end with
 * the raw code in hexadecimal, so a value that is not listed still shows what was read. ROM, SRAM
 * and expansion RAM sizes share one power-of-two path, but the two RAM sizes treat code 0 apart.
 * The type byte is read twice: its low half gives the contents and also decides whether its high
 * half is read as a chip at all.
 */
#include "header/DetailTexts.h"

#include "header/ChecksumPair.h"

#include <array>
#include <cstdio>

namespace cartolux {

namespace {

// The map byte's bit 4 selects the faster ROM access cycle.
constexpr std::uint8_t kFastRomBit = 0x10;

// Sizes are stored as a power of two: 1 KiB << code bytes, i.e. 8 Kbit << code.
constexpr std::uint8_t kLargestSizeCode = 0x14; // 8 Gbit, more than any cartridge bus can see
constexpr int kKbitPerMbit = 1024;

// The type byte: its low half says what memory the board has, its high half which chip, once
// the low half says there is one.
constexpr std::uint8_t kCustomChip = 0x0F;

// Must agree with the kContents entries that mention a chip: low halves 3 to 6, 9 and 0xA. Type
// 0x15 has low half 5, so there is a chip; type 0x02 has low half 2, so there is none.
bool HasChip(std::uint8_t typeCode) {
    const int contents = typeCode & 0x0F;
    return (contents >= 0x3 && contents <= 0x6) || contents == 0x9 || contents == 0xA;
}

std::string WithCode(const std::string& text, std::uint8_t code) {
    return text + " (" + HexByte(code) + ")";
}

// The division loses nothing here: the sizes passed in are 8 Kbit doubled some number of times, so
// from 1024 Kbit up they are whole Mbit.
std::string BitsText(std::uint64_t kbit) {
    if (kbit < kKbitPerMbit)
        return std::to_string(kbit) + " Kbit";
    return std::to_string(kbit / kKbitPerMbit) + " Mbit";
}

std::string SizeDetailText(std::uint8_t code) {
    // Checked before the shift, since a code of 64 or more would shift past the width of the
    // 64-bit value, which is undefined.
    if (code > kLargestSizeCode)
        return WithCode("Unknown", code);
    // Code 0x08 gives 8 << 8 = 2048 Kbit, shown as 2 Mbit; code 0x03 gives 64 Kbit.
    return WithCode(BitsText(std::uint64_t{8} << code), code);
}

// The chipset subtype names the chip behind the custom chip nibble.
std::string CustomChipText(std::uint8_t subtype) {
    switch (subtype) {
    case 0x00:
        return "SPC7110";
    case 0x01:
        return "ST010/ST011";
    case 0x02:
        return "ST018";
    case 0x10:
        return "CX4";
    default:
        return "Custom chip, subtype " + HexByte(subtype);
    }
}

} // namespace

std::string HexByte(std::uint8_t byte) {
    char text[5];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte));
    return text;
}

std::string HexOffset(std::uint64_t offset) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(offset));
    return text;
}

std::string MappingDetailText(const std::string& place, std::uint8_t mapByte) {
    const char* speed = (mapByte & kFastRomBit) != 0 ? "FastROM" : "SlowROM";
    return WithCode(place + ", " + speed, mapByte);
}

std::string RomSizeDetailText(std::uint8_t romSizeCode) {
    return SizeDetailText(romSizeCode);
}

std::string SramSizeDetailText(std::uint8_t sramSizeCode) {
    // The size formula would turn code 0 into 8 Kbit, so it is caught first as no memory.
    return sramSizeCode == 0 ? WithCode("None", 0) : SizeDetailText(sramSizeCode);
}

std::string ExpansionRamDetailText(std::uint8_t expansionRamCode) {
    return SramSizeDetailText(expansionRamCode);
}

std::string CartridgeDetailText(std::uint8_t typeCode) {
    // Indexed by the low half of the type byte; the nulls hold places 7 and 8 so that 9 and 0xA
    // keep their index.
    static constexpr std::array<const char*, 11> kContents = {
        "ROM",
        "ROM, RAM",
        "ROM, RAM, battery",
        "ROM, chip",
        "ROM, chip, RAM",
        "ROM, chip, RAM, battery",
        "ROM, chip, battery",
        nullptr,
        nullptr,
        "ROM, chip, RAM, battery, clock",
        "ROM, chip, RAM, battery",
    };
    const std::size_t contents = typeCode & 0x0F;
    // The bound comes first: low halves 0xB to 0xF lie past the end of the table.
    if (contents >= kContents.size() || kContents[contents] == nullptr)
        return WithCode("Unknown", typeCode);
    return WithCode(kContents[contents], typeCode);
}

std::string ChipDetailText(std::uint8_t typeCode, std::uint8_t chipsetSubtype) {
    // High half 0 reads as DSP below, so a plain ROM board, type 0x00, has to leave here.
    if (!HasChip(typeCode))
        return "None";
    switch (typeCode >> 4) {
    case 0x0:
        return "DSP";
    case 0x1:
        return "SuperFX (GSU)";
    case 0x2:
        return "OBC1";
    case 0x3:
        return "SA-1";
    case 0x4:
        return "S-DD1";
    case 0x5:
        return "S-RTC";
    case 0xE:
        return "Other (Super Game Boy, Satellaview)";
    case kCustomChip:
        return CustomChipText(chipsetSubtype);
    default:
        return WithCode("Unknown chip", typeCode);
    }
}

std::string CountryDetailText(std::uint8_t countryCode) {
    struct Region {
        const char* name;
        const char* video;
    };
    static constexpr std::array<Region, 18> kRegions = {{
        {"Japan", "NTSC"},
        {"USA", "NTSC"},
        {"Europe/Oceania/Asia", "PAL"},
        {"Sweden", "PAL"},
        {"Finland", "PAL"},
        {"Denmark", "PAL"},
        {"France", "PAL"},
        {"Holland", "PAL"},
        {"Spain", "PAL"},
        {"Germany/Austria", "PAL"},
        {"Italy", "PAL"},
        {"Hong Kong/China", "PAL"},
        {"Indonesia", "PAL"},
        {"Korea", "NTSC"},
        {"International", nullptr},
        {"Canada", "NTSC"},
        {"Brazil", "NTSC"},
        {"Australia", "PAL"},
    }};
    if (countryCode >= kRegions.size())
        return WithCode("Unknown", countryCode);
    const Region& region = kRegions[countryCode];
    // A null video, as for International, leaves the name alone; appending the null pointer would
    // be undefined.
    const std::string name =
        region.video ? std::string(region.name) + ", " + region.video : region.name;
    return WithCode(name, countryCode);
}

std::string ChecksumDetailText(std::uint16_t checksum, std::uint16_t complement) {
    char text[48];
    const bool pair = IsChecksumPair(checksum, complement);
    std::snprintf(text, sizeof text, "0x%04X, complement 0x%04X: %s", checksum, complement,
                  pair ? "a pair" : "not a pair");
    return text;
}

} // namespace cartolux
