#pragma once

#include "common/WholeFile.h"
#include "listing/ListingWriter.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cartolux {

// Writes the listing as ReplaceWholeFile does: a failure leaves a file already there as it
// was. A FIFO or device is written through or refused as `other` says. 0 on success, else the
// errno.
[[nodiscard]] int WriteListingFile(const std::string& path, std::string_view text,
                                   OtherTarget other);

// Lists the folder and writes the listing to `path`, refusing a FIFO or device there: the
// message saying which file failed, or none when it was written. `wanted` is asked once the
// listing is made; a save no longer wanted writes nothing.
[[nodiscard]] std::optional<std::string>
SaveListingFile(const ListingChoices& choices, const ListingFolder& folder, const std::string& path,
                const ListingProgress& progress, const std::function<bool()>& wanted);

} // namespace cartolux
