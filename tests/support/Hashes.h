#pragma once

#include <QCryptographicHash>
#include <cstdint>
#include <span>
#include <string>

namespace cartolux::test {

// CRC-32 bit by bit, as the polynomial defines it: no table and no library shared with the
// code under test.
std::uint32_t SlowCrc32(std::span<const std::uint8_t> bytes);

// The hash in lower-case hex, by the toolkit's own implementation.
std::string Hash(std::span<const std::uint8_t> bytes, QCryptographicHash::Algorithm algorithm);

} // namespace cartolux::test
