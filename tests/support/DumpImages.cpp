#include "support/DumpImages.h"

#include <bit>
#include <numeric>

namespace cartolux::test {

namespace {

constexpr std::size_t kCopierHeaderSize = 512;
constexpr std::size_t kComplement = 0x1C;
constexpr std::size_t kChecksum = 0x1E;
constexpr std::size_t kResetVector = 0x3C;
constexpr std::uint8_t kSei = 0x78;

std::uint8_t MapByte(ScoredMapping mapping) {
    switch (mapping) {
    case ScoredMapping::LoROM:
        return 0x20;
    case ScoredMapping::HiROM:
        return 0x21;
    case ScoredMapping::ExHiROM:
        return 0x35;
    }
    return 0x20;
}

// Image offset of the reset routine at bank address 0x8000.
std::size_t ResetRoutine(ScoredMapping mapping) {
    switch (mapping) {
    case ScoredMapping::LoROM:
        return 0;
    case ScoredMapping::HiROM:
        return 0x8000;
    case ScoredMapping::ExHiROM:
        return 0x408000;
    }
    return 0;
}

std::vector<std::uint8_t> Expanded(std::span<const std::uint8_t> image) {
    std::vector<std::uint8_t> whole(image.begin(), image.end());
    if (image.empty() || std::has_single_bit(image.size()))
        return whole;
    const std::size_t part = std::bit_floor(image.size());
    const std::vector<std::uint8_t> rest = Expanded(image.subspan(part));
    whole.resize(part);
    while (whole.size() < 2 * part)
        whole.insert(whole.end(), rest.begin(), rest.end());
    return whole;
}

void PutWord(std::uint8_t* at, std::uint16_t word) {
    at[0] = static_cast<std::uint8_t>(word & 0xFF);
    at[1] = static_cast<std::uint8_t>(word >> 8);
}

} // namespace

std::uint16_t ExpandedSum(std::span<const std::uint8_t> image) {
    const std::vector<std::uint8_t> whole = Expanded(image);
    return static_cast<std::uint16_t>(std::accumulate(whole.begin(), whole.end(), 0u));
}

std::vector<std::uint8_t> DumpImage(const DumpRecipe& recipe) {
    const std::size_t copier = recipe.copierHeader ? kCopierHeaderSize : 0;
    std::vector<std::uint8_t> bytes(copier + recipe.imageSize, 0);
    std::uint32_t noise = 0x2545F491;
    for (std::size_t i = copier; i < bytes.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        bytes[i] = static_cast<std::uint8_t>(noise >> 24);
    }
    std::uint8_t* image = bytes.data() + copier;
    if (!recipe.copierHeader)
        image[299] = 0x43;
    // The probe letter says HiROM exactly for a HiROM image.
    image[0xFFC0] = recipe.mapping == ScoredMapping::HiROM ? 'V' : '0';

    std::uint8_t* header = image + ImageHeaderOffset(recipe.mapping);
    const char title[] = "VERIFY TEST IMAGE    ";
    std::copy(title, title + 21, header);
    header[0x15] = MapByte(recipe.mapping);
    PutWord(header + kResetVector, 0x8000);
    image[ResetRoutine(recipe.mapping)] = kSei;

    // A right pair's bytes add up to the same whatever the sum, so the sum with one in place
    // is the checksum to store.
    PutWord(header + kComplement, 0xFFFF);
    PutWord(header + kChecksum, 0x0000);
    const std::uint16_t sum = ExpandedSum({image, recipe.imageSize});
    PutWord(header + kComplement, sum ^ 0xFFFF);
    PutWord(header + kChecksum, sum);
    if (!recipe.goodChecksum)
        image[0x1000] ^= 0x5A;
    return bytes;
}

} // namespace cartolux::test
