#pragma once

#include "browser/RomItem.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace cartolux {

enum class ListingForm { AllRomInformation, OnlyName };

struct ListingChoices {
    ListingForm form = ListingForm::AllRomInformation;
    // UTF-8 text put before the listing; its line breaks may be LF, CR LF or CR.
    std::optional<std::string> comment = {};
};

// The folder being listed, as the main window has it.
struct ListingFolder {
    std::string romFolder;          // ends in "/"; each item is opened below it
    std::span<const RomItem> items; // in the hidden file list's order
    std::string dirPath;            // the folder tree's path, for the footer
};

// The ROM file that stopped a listing, and why.
struct ListingFailure {
    int error = 0; // its errno
    std::string path;
};

// Told of file `index` of `count` before it is read.
using ListingProgress = std::function<void(std::size_t index, std::size_t count)>;

// Reads every listed ROM and gives the whole listing, CR LF after every line; nothing when
// a file cannot be read, with the first such file in `failure`.
[[nodiscard]] std::optional<std::string> ListingText(const ListingChoices& choices,
                                                     const ListingFolder& folder,
                                                     ListingFailure& failure,
                                                     const ListingProgress& progress = {});

} // namespace cartolux
