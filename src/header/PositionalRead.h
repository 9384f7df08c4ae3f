#pragma once

#include <cstdint>
#include <span>

namespace cartolux {

// Reads `out.size()` bytes at `offset` of the open file; what lies at or past its end reads as
// 0. 0 on success, else the errno, with `out` all zeros.
[[nodiscard]] int ReadAt(int fd, std::uint64_t offset, std::span<std::uint8_t> out);

} // namespace cartolux
