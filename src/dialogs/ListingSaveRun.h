#pragma once

#include "listing/ListingFile.h"
#include "listing/ListingWriter.h"

#include <functional>
#include <optional>
#include <string>

namespace cartolux {

struct ListingSource;

// How a save lists the folder and writes the file: SaveListingFile, unless a test holds it as a
// hung mount would.
using ListingSaving = std::function<std::optional<std::string>(
    const ListingChoices& choices, const ListingFolder& folder, const std::string& path,
    const ListingProgress& progress, const std::function<bool()>& wanted)>;

// Saves the listing on a thread of its own, with its progress in the main window: the window
// keeps repainting and can be moved, resized and closed while the folder is read, which on slow
// storage takes long and on a hung mount never ends. The user's other input is ignored
// meanwhile, so nothing starts beside the save; Escape ends it with nothing written. The
// message of a failure; none when it was saved, ended or shut down.
[[nodiscard]] std::optional<std::string>
RunListingSave(const ListingChoices& choices, const ListingSource& source, const std::string& path,
               const ListingSaving& save = SaveListingFile);

} // namespace cartolux
