// The dump check over arbitrary contents and lengths, fed in arbitrary chunks: the same
// hashes as one read in a single chunk, and the checksum the image gives when written out
// the long way (put back in order first where it is interleaved), by the field's rule for
// its size; none where no header fits.
#include "FuzzCheck.h"
#include "header/ByteSource.h"
#include "verify/DumpCheck.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>
#include <span>
#include <vector>

using namespace cartolux;

namespace {

using Bytes = std::span<const std::uint8_t>;

// Gives the bytes in chunks whose sizes follow the pattern, then the end.
class PatternSource final : public ChunkSource {
public:
    PatternSource(Bytes bytes, Bytes pattern)
        : bytes_(bytes)
        , pattern_(pattern) {}
    ChunkRead next(std::span<std::uint8_t> buffer) override {
        const std::size_t wanted =
            pattern_.empty() ? buffer.size() : 1 + pattern_[step_++ % pattern_.size()] * 97u;
        const std::size_t size = std::min({wanted, buffer.size(), bytes_.size() - done_});
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(done_), size, buffer.begin());
        done_ += size;
        return {size, 0};
    }

private:
    Bytes bytes_;
    Bytes pattern_;
    std::size_t done_ = 0;
    std::size_t step_ = 0;
};

std::vector<std::uint8_t> Expanded(Bytes image) {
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

// Upper halves of the 64 KiB banks first, then the lower halves, back in the console's order.
std::vector<std::uint8_t> Deinterleaved(Bytes stored) {
    constexpr std::size_t kHalf = 0x8000;
    const std::size_t banks = stored.size() / (2 * kHalf);
    std::vector<std::uint8_t> image;
    for (std::size_t bank = 0; bank < banks; ++bank)
        for (const std::size_t half : {banks + bank, bank}) {
            const Bytes part = stored.subspan(half * kHalf, kHalf);
            image.insert(image.end(), part.begin(), part.end());
        }
    return image;
}

std::uint16_t Sum(Bytes bytes) {
    return static_cast<std::uint16_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

// Every byte once for no whole number of 32 KiB, twice for an SPC7110 image of 24 Mbit.
std::uint16_t FieldSum(Bytes image, bool spc7110) {
    if (image.size() % 0x8000 != 0)
        return Sum(image);
    if (spc7110 && image.size() == 0x300000)
        return static_cast<std::uint16_t>(2 * Sum(image));
    return Sum(Expanded(image));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte says how many pattern bytes follow; the rest is the file.
    const Bytes input(data, size);
    const std::size_t patternLength =
        input.empty() ? 0 : std::min<std::size_t>(input[0] % 8, size - 1);
    const Bytes pattern = input.subspan(input.empty() ? 0 : 1, patternLength);
    const Bytes file = input.subspan(input.empty() ? 0 : 1 + patternLength);
    const FileKey key{file.size(), 0, 0};

    SpanByteSource header(file);
    PatternSource chunks(file, pattern);
    int error = 0;
    const std::optional<DumpCheck> check = CheckDump(header, chunks, key, error);
    SpanByteSource sameHeader(file);
    PatternSource whole(file, {});
    const std::optional<DumpCheck> once = CheckDump(sameHeader, whole, key, error);
    FUZZ_CHECK(check && once);
    FUZZ_CHECK(check->digest.crc32 == once->digest.crc32);
    FUZZ_CHECK(check->digest.md5 == once->digest.md5 && check->digest.sha1 == once->digest.sha1);
    FUZZ_CHECK(check->headerOffset == once->headerOffset);

    const std::size_t copier = check->copierHeader ? 512 : 0;
    FUZZ_CHECK(copier == 0 || file.size() % 1024 == 512);
    FUZZ_CHECK(copier == 0 || file.size() >= 0x8000 + 512);
    const Bytes stored = file.subspan(std::min(copier, file.size()));
    if (!check->headerOffset) {
        FUZZ_CHECK(stored.size() < 0x8000 && !check->digest.computed && !check->checksumOk());
        return 0;
    }
    FUZZ_CHECK(*check->headerOffset + 0x20 <= file.size());
    const std::uint64_t at = *check->headerOffset;
    const bool spc7110 = (file[at + 0x16] & 0xF0) == 0xF0 && (file[at + 0x15] & 0x0F) == 0x0A;
    const std::vector<std::uint8_t> inOrder =
        check->interleaved ? Deinterleaved(stored) : std::vector(stored.begin(), stored.end());
    const std::uint16_t sum = FieldSum(inOrder, spc7110);
    FUZZ_CHECK(check->digest.computed == sum);
    FUZZ_CHECK(check->checksumOk() ==
               (check->checksum == sum && check->complement == (*check->checksum ^ 0xFFFF)));
    return 0;
}
