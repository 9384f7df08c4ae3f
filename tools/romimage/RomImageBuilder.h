#pragma once

#include "header/CartHeader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cartolux {

// What to put into a made-up ROM image. The image is zeros but for the header fields, and
// byte 299 of the ROM data is set non-zero without a copier header, so the locator finds the
// layout asked for (as long as a HiROM title starts with a letter and a LoROM image leaves the
// HiROM place without one).
struct RomRecipe {
    bool copierHeader = false;
    Mapping mapping = Mapping::LoROM;
    std::string title = "CARTOLUX SAMPLE"; // stored bytes, padded with blanks to 21
    std::uint8_t typeCode = 0x00;
    std::uint8_t romSizeCode = 0x08;
    std::uint8_t sramSizeCode = 0x00;
    std::uint8_t countryCode = 0x01;
    std::uint8_t licenseeByte = 0x01;
    std::uint8_t versionCode = 0x00;
    std::string makerCode = "01"; // written in front of the header when licenseeByte is 0x33
    std::size_t imageSize = 0;    // ROM data without copier header; 0 gives the smallest that fits
};

std::vector<std::uint8_t> BuildRomImage(const RomRecipe& recipe);

// Writes the bytes to the path, replacing the file; false on failure.
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace cartolux
