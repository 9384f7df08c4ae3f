#pragma once

#include "header/CartHeader.h"

#include <cstdint>
#include <string>

namespace cartolux {

struct RomItem;

struct RomItemReading {
    int error = 0; // errno of the failure to read the item; 0 when read
    CartHeader header;
    std::uint64_t length = 0; // the file's length, or the entry's uncompressed size
};

// Opens, reads the header of and closes one listed item, loose or inside an archive: the one
// place the list and the listing read an item.
RomItemReading ReadRomItem(const std::string& romFolder, const RomItem& item, HeaderView view);

} // namespace cartolux
