/*
 * Serves reads from a span in memory, clearing the output first so that whatever lies past the end
 * stays 0.
 */
#include "header/ByteSource.h"

#include <algorithm>

namespace cartolux {

void SpanByteSource::read(std::uint64_t offset, std::span<std::uint8_t> out) {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    if (offset >= bytes_.size())
        return;
    // With 10 bytes held, offset 8 and room for 4, two bytes are copied.
    const auto available = bytes_.subspan(static_cast<std::size_t>(offset));
    std::copy_n(available.begin(), std::min(out.size(), available.size()), out.begin());
}

} // namespace cartolux
