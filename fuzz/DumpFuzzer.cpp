// The dump check over arbitrary contents and lengths, fed in arbitrary chunks: the same
// hashes as one read in a single chunk, and the checksum the image gives when written out
// the long way.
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
    const std::vector<std::uint8_t> expanded =
        Expanded(file.subspan(std::min(copier, file.size())));
    const auto sum =
        static_cast<std::uint16_t>(std::accumulate(expanded.begin(), expanded.end(), 0u));
    FUZZ_CHECK(check->digest.computed == sum);
    FUZZ_CHECK(check->checksumOk() ==
               (check->checksum == sum && check->complement == (check->checksum ^ 0xFFFF)));
    return 0;
}
