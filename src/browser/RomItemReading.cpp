#include "browser/RomItemReading.h"

#include "browser/RomItemSource.h"

namespace cartolux {

RomItemReading ReadRomItem(const std::string& romFolder, const RomItem& item, HeaderView view) {
    RomItemSource rom(romFolder, item);
    RomItemReading reading;
    reading.header = ReadCartHeader(rom, view);
    reading.length = rom.length();
    reading.error = rom.error();
    return reading;
}

} // namespace cartolux
