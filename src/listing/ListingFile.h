#pragma once

#include <string>
#include <string_view>

namespace cartolux {

// Writes the text to a temporary file beside the path and renames it over the path once it is
// complete, so a failure leaves a file already there as it was. 0 on success, else the errno.
[[nodiscard]] int WriteListingFile(const std::string& path, std::string_view text);

} // namespace cartolux
