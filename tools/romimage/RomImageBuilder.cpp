/*
 * Builds a ROM image in memory from a recipe and writes bytes to a file. The image starts as
 * zeros, and the header fields are then set at the place the mapping calls for, moved up by 512
 * bytes when a copier header comes first.
 */
#include "romimage/RomImageBuilder.h"

#include <algorithm>
#include <fstream>

namespace cartolux {

namespace {

constexpr std::size_t kCopierTestByte = 299;

std::size_t PlaceOf(Mapping mapping) {
    return mapping == Mapping::HiROM ? 0xFFC0 : 0x7FC0;
}

} // namespace

std::vector<std::uint8_t> BuildRomImage(const RomRecipe& recipe) {
    const std::size_t copier = recipe.copierHeader ? 512 : 0;
    const std::size_t place = PlaceOf(recipe.mapping);
    const std::size_t smallest = place + 0x40;
    // A size too small for the header is raised: LoROM gets at least 0x7FC0 + 0x40 = 0x8000 bytes,
    // HiROM 0x10000.
    const std::size_t imageSize = std::max(recipe.imageSize, smallest);

    std::vector<std::uint8_t> bytes(copier + imageSize, 0);
    if (!recipe.copierHeader)
        bytes[kCopierTestByte] = 0x43;

    const std::size_t header = copier + place;
    // Cut, then padded, so the title fills its field exactly and cannot run into the bytes after
    // it.
    std::string title = recipe.title.substr(0, kTitleLength);
    title.resize(kTitleLength, ' ');
    std::copy(title.begin(), title.end(), bytes.begin() + static_cast<std::ptrdiff_t>(header));
    bytes[header + 0x15] = recipe.mapping == Mapping::HiROM ? 0x21 : 0x20;
    bytes[header + 0x16] = recipe.typeCode;
    bytes[header + 0x17] = recipe.romSizeCode;
    bytes[header + 0x18] = recipe.sramSizeCode;
    bytes[header + 0x19] = recipe.countryCode;
    bytes[header + 0x1A] = recipe.licenseeByte;
    bytes[header + 0x1B] = recipe.versionCode;
    // A maker code under two characters is left out, and its two bytes stay zero.
    if (recipe.licenseeByte == kExtendedLicensee && recipe.makerCode.size() >= 2) {
        bytes[header - 0x10] = static_cast<std::uint8_t>(recipe.makerCode[0]);
        bytes[header - 0x0F] = static_cast<std::uint8_t>(recipe.makerCode[1]);
    }
    return bytes;
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Flushed first so that a failure to write buffered bytes counts too; a failed open or write
    // also shows here.
    return static_cast<bool>(out.flush());
}

} // namespace cartolux
