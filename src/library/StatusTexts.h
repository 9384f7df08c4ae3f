#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cartolux {

// "N File(s)".
std::string FileCountText(std::size_t count);

// The folder's size in units of 1,049,088 bytes, as "1.99 MB": four characters of the general
// number format, but never fewer than all digits of the whole part and never an exponent.
std::string FolderSizeText(std::uint64_t totalBytes, char decimalSeparator = '.');

} // namespace cartolux
