#pragma once

#include "header/CartHeader.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace cartolux {

class ArchiveHeaderCache;
struct RomItem;

struct RomItemReading {
    CartHeader header;
    std::uint64_t length = 0; // the file's length, or the entry's uncompressed size
};

// What more a caller reads of the item while it is open, given its bytes and length.
using RomItemExtraRead = std::function<void(ByteSource& rom, std::uint64_t length)>;

// Opens, reads the header of and closes one listed item, loose or inside an archive: the one
// place the list and the listing read an item. What it reads of an archived entry is kept in
// `archiveHeaders` when given, written by its flush() or in bulk later. Nothing when it cannot
// be read, with the errno in `error`.
[[nodiscard]] std::optional<RomItemReading>
ReadRomItem(const std::string& romFolder, const RomItem& item, HeaderView view, int& error,
            const RomItemExtraRead& alsoRead = {}, ArchiveHeaderCache* archiveHeaders = nullptr);

} // namespace cartolux
