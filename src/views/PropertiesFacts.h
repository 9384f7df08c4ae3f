#pragma once

#include "header/ByteSource.h"
#include "header/HeaderDetails.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cartolux {

class ArchiveHeaderCache;
struct RomItem;

// Everything the Properties dialog shows of one file, as UTF-8 text, but for the date, which
// the dialog writes in the user's locale.
struct PropertiesFacts {
    std::string size;
    std::int64_t modified = 0; // seconds since the epoch
    std::string attributes;
    std::string title; // all 21 characters, nothing trimmed
    std::string romSize;
    std::string romType;
    std::string sramSize;
    std::string video;
    std::string country;
    std::string licensee;
    std::string version;
    // For a ROM inside an archive, whose file facts above are the archive's: the entry's name
    // as bytes and its uncompressed size.
    std::optional<std::string> entryName;
    std::string entrySize;
    // Beyond the header as the list reads it: the title decoded as katakana where it is one,
    // the second opinion where the scored reading disagrees, and the full header view.
    std::optional<std::string> katakanaTitle;
    std::string headerCheck;
    std::vector<DetailLine> details;
    bool headerFound = true; // some place of the file looks like a header
};

// Reads the item's file status and header in the Properties wording; nothing when the file is
// gone or cannot be opened or read, with the errno in `error`.
[[nodiscard]] std::optional<PropertiesFacts>
ReadPropertiesFacts(const std::string& romFolder, const RomItem& item, int& error,
                    ArchiveHeaderCache* archiveHeaders = nullptr);

// Reads the bytes of a ROM that ReadPropertiesFacts reads of it: given to the walk that lists
// an archive, it leaves in the header cache all that the facts of its entries need.
void ReadPropertiesBytes(ByteSource& rom, std::uint64_t length);

// "1 048 576 bytes": digits grouped in threes by single spaces.
std::string ByteCountText(std::uint64_t length);

// The letters of the attributes in the word, in the order R, H, A; empty when none is set.
std::string AttributeLetters(int attributes);

} // namespace cartolux
