/*
 * Reads one item's header, and whatever else the caller wants, through a single open source that
 * closes on return.
 */
#include "library/RomItemReading.h"

#include "library/RomItemSource.h"

namespace cartolux {

std::optional<RomItemReading> ReadRomItem(const std::string& romFolder, const RomItem& item,
                                          HeaderView view, int& error,
                                          const RomItemExtraRead& alsoRead,
                                          ArchiveHeaderCache* archiveHeaders) {
    RomItemSource rom(romFolder, item, archiveHeaders);
    const CartHeader header = ReadCartHeader(rom, view);
    if (alsoRead && rom.error() == 0)
        alsoRead(rom, rom.length());
    // Checked after both reads, so a failure in the caller's extra read also discards the header
    // and keeps nothing in the cache.
    if (rom.error() != 0) {
        error = rom.error();
        return std::nullopt;
    }
    rom.keepInCache();
    return RomItemReading{header, rom.length()};
}

} // namespace cartolux
