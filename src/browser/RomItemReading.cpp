/*
 * Reads one item's header and length through a single RomItemSource; when that source reports an
 * error, its code goes to `error` and nothing is returned.
 */
#include "browser/RomItemReading.h"

#include "browser/RomItemSource.h"

namespace cartolux {

std::optional<RomItemReading> ReadRomItem(const std::string& romFolder, const RomItem& item,
                                          HeaderView view, int& error) {
    RomItemSource rom(romFolder, item);
    const CartHeader header = ReadCartHeader(rom, view);
    if (rom.error() != 0) {
        error = rom.error();
        return std::nullopt;
    }
    return RomItemReading{header, rom.length()};
}

} // namespace cartolux
