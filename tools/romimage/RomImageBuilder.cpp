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

std::vector<std::uint8_t> BuildRomImage(const RomImageSpec& spec) {
    const std::size_t copier = spec.copierHeader ? 512 : 0;
    const std::size_t place = PlaceOf(spec.mapping);
    const std::size_t smallest = place + 0x40;
    const std::size_t imageSize = std::max(spec.imageSize, smallest);

    std::vector<std::uint8_t> bytes(copier + imageSize, 0);
    if (!spec.copierHeader)
        bytes[kCopierTestByte] = 0x43;

    const std::size_t header = copier + place;
    std::string title = spec.title.substr(0, kTitleLength);
    title.resize(kTitleLength, ' ');
    std::copy(title.begin(), title.end(), bytes.begin() + static_cast<std::ptrdiff_t>(header));
    bytes[header + 0x15] = spec.mapping == Mapping::HiROM ? 0x21 : 0x20;
    bytes[header + 0x16] = spec.typeCode;
    bytes[header + 0x17] = spec.romSizeCode;
    bytes[header + 0x18] = spec.sramSizeCode;
    bytes[header + 0x19] = spec.countryCode;
    bytes[header + 0x1A] = spec.licenseeByte;
    bytes[header + 0x1B] = spec.versionCode;
    if (spec.licenseeByte == kExtendedLicensee && spec.makerCode.size() >= 2) {
        bytes[header - 0x10] = static_cast<std::uint8_t>(spec.makerCode[0]);
        bytes[header - 0x0F] = static_cast<std::uint8_t>(spec.makerCode[1]);
    }
    return bytes;
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

} // namespace cartolux
