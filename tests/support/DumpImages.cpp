/*
 * Builds test dumps in memory and works out the checksum that belongs in them. DumpImage fills a
 * buffer with noise, writes the header over it and passes the result to FieldSum, so every byte
 * that counts must be in place before that call. Spoiling a byte, interleaving and prefixing the
 * copier header come afterwards, in that order, because the stored pair describes the image in the
 * console's order without a prefix. Interleaved and Deinterleaved are inverses for whole 64 KiB
 * banks.
 */
#include "support/DumpImages.h"

#include <bit>
#include <numeric>

namespace cartolux::test {

namespace {

constexpr std::size_t kCopierHeaderSize = 512;
// Counted from the header's first byte: with a header at 0x7FC0 the checksum word lies at 0x7FDE.
constexpr std::size_t kComplement = 0x1C;
constexpr std::size_t kChecksum = 0x1E;
constexpr std::size_t kResetVector = 0x3C;
constexpr std::uint8_t kSei = 0x78;
constexpr std::size_t kHalfBank = 0x8000;

std::uint8_t MapByte(ScoredMapping mapping) {
    switch (mapping) {
    case ScoredMapping::LoROM:
        return 0x20;
    case ScoredMapping::HiROM:
        return 0x21;
    case ScoredMapping::ExHiROM:
        return 0x35;
    case ScoredMapping::ExLoROM:
        return 0x32;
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
    case ScoredMapping::ExLoROM:
        return 0x400000;
    }
    return 0;
}

// Recursion handles a rest that is itself no power of two. 0x180000 bytes split into 0x100000 and
// a rest of 0x80000, which is appended twice to reach 0x200000. The expanded rest is a power of
// two no larger than `part`, so the loop ends exactly at 2 * part.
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

// The sum is kept modulo 0x10000; wrapping of the wider accumulator cannot disturb its low 16
// bits.
std::uint16_t PlainSum(std::span<const std::uint8_t> image) {
    return static_cast<std::uint16_t>(std::accumulate(image.begin(), image.end(), 0u));
}

} // namespace

std::uint16_t ExpandedSum(std::span<const std::uint8_t> image) {
    return PlainSum(Expanded(image));
}

std::uint16_t FieldSum(std::span<const std::uint8_t> image, bool spc7110) {
    if (image.size() % kHalfBank != 0)
        return PlainSum(image);
    // Doubling differs from expansion here: ExpandedSum would count the first 0x200000 bytes once
    // and only the last 0x100000 twice.
    if (spc7110 && image.size() == 0x300000)
        return static_cast<std::uint16_t>(2 * PlainSum(image));
    return ExpandedSum(image);
}

// The size must be a multiple of 64 KiB, since each pass copies a full 32 KiB half without
// checking the end.
std::vector<std::uint8_t> Interleaved(std::span<const std::uint8_t> image) {
    std::vector<std::uint8_t> stored;
    stored.reserve(image.size());
    for (std::size_t half : {kHalfBank, std::size_t{0}})
        for (std::size_t bank = 0; bank < image.size(); bank += 2 * kHalfBank)
            stored.insert(stored.end(), image.begin() + std::ptrdiff_t(bank + half),
                          image.begin() + std::ptrdiff_t(bank + half + kHalfBank));
    return stored;
}

std::vector<std::uint8_t> Deinterleaved(std::span<const std::uint8_t> stored) {
    const std::size_t banks = stored.size() / (2 * kHalfBank);
    std::vector<std::uint8_t> image;
    image.reserve(stored.size());
    // With two banks the stored halves are upper 0, upper 1, lower 0, lower 1, so bank 0 is
    // rebuilt from halves 2 and 0, bank 1 from 3 and 1.
    for (std::size_t bank = 0; bank < banks; ++bank)
        for (std::size_t half : {banks + bank, bank})
            image.insert(image.end(), stored.begin() + std::ptrdiff_t(half * kHalfBank),
                         stored.begin() + std::ptrdiff_t((half + 1) * kHalfBank));
    return image;
}

std::vector<std::uint8_t> DumpImage(const DumpRecipe& recipe) {
    std::vector<std::uint8_t> image(recipe.imageSize, 0);
    // A fixed seed makes equal recipes give equal bytes on every run.
    std::uint32_t noise = 0x2545F491;
    for (std::uint8_t& byte : image) {
        noise = noise * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(noise >> 24);
    }
    // Stored interleaved, the file's byte 299 and 0xFFC0 are these of the image.
    const std::size_t byte299 = recipe.interleaved ? kHalfBank + 299 : 299;
    // File offset 0xFFC0 falls in the second stored half, the upper half of bank 1: 0x18000 +
    // 0x7FC0 = 0x1FFC0.
    const std::size_t probe = recipe.interleaved ? 0x1FFC0 : 0xFFC0;
    if (!recipe.copierHeader)
        image[byte299] = 0x43;
    // The probe letter says HiROM exactly for a HiROM image in the console's order.
    const bool hiRomProbe = recipe.mapping == ScoredMapping::HiROM && !recipe.interleaved;
    if (probe < image.size()) // an image smaller than 64 KiB has no probe byte
        image[probe] = hiRomProbe ? 'V' : '0';

    std::uint8_t* header = image.data() + ImageHeaderOffset(recipe.mapping);
    const char title[] = "VERIFY TEST IMAGE    ";
    // Copies 21 characters without the terminating null, filling the header up to the map byte at
    // 0x15.
    std::copy(title, title + 21, header);
    header[0x15] = recipe.mapByte != 0 ? recipe.mapByte : MapByte(recipe.mapping);
    header[0x16] = recipe.typeCode;
    PutWord(header + kResetVector, 0x8000);
    // The vector's bank address 0x8000 and this image offset must name the same byte. The image
    // has to reach that far: an ExHiROM recipe needs more than 0x408000 bytes.
    image[ResetRoutine(recipe.mapping)] = kSei;

    // A right pair's bytes add up to the same whatever the sum, so the sum with one in place
    // is the checksum to store.
    PutWord(header + kComplement, 0xFFFF);
    // The placeholder's bytes add up to 0x1FE, and so does any real pair: for 0x1234 it is 0xED +
    // 0xCB + 0x12 + 0x34.
    PutWord(header + kChecksum, 0x0000);
    const bool spc7110 = (recipe.typeCode & 0xF0) == 0xF0 && (header[0x15] & 0x0F) == 0x0A;
    const std::uint16_t sum = FieldSum(image, spc7110);
    PutWord(header + kComplement, sum ^ 0xFFFF);
    PutWord(header + kChecksum, sum);
    // The change comes after the sum, so the pair still complements itself but no longer matches
    // the data.
    if (!recipe.goodChecksum)
        image[0x1000] ^= 0x5A;
    if (recipe.interleaved)
        image = Interleaved(image);

    if (!recipe.copierHeader)
        return image;
    // The zero-filled prefix also makes the file's byte 299 zero, where a dump without the prefix
    // has 0x43.
    std::vector<std::uint8_t> bytes(kCopierHeaderSize + image.size(), 0);
    std::copy(image.begin(), image.end(), bytes.begin() + kCopierHeaderSize);
    return bytes;
}

} // namespace cartolux::test
