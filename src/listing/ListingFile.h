#pragma once

#include "common/WholeFile.h"

#include <string>
#include <string_view>

namespace cartolux {

// Writes the listing as ReplaceWholeFile does: a failure leaves a file already there as it
// was. A FIFO or device is written through or refused as `other` says. 0 on success, else the
// errno.
[[nodiscard]] int WriteListingFile(const std::string& path, std::string_view text,
                                   OtherTarget other);

} // namespace cartolux
