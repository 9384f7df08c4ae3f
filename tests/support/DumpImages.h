#pragma once

#include "verify/ScoredHeader.h"

#include <QMetaType>
#include <cstdint>
#include <span>
#include <vector>

namespace cartolux::test {

struct DumpRecipe {
    ScoredMapping mapping = ScoredMapping::LoROM;
    std::size_t imageSize = 0x100000; // without the copier header
    bool copierHeader = false;
    bool goodChecksum = true; // else the stored pair is right for other data than this
};

// An image of noisy data with a header the scored reading finds at the recipe's place: a
// title, the map byte, a reset vector onto an SEI. The LoROM and HiROM places are kept apart
// for the byte-299 and probe-letter rules too, so the locator agrees on LoROM and HiROM.
std::vector<std::uint8_t> DumpImage(const DumpRecipe& recipe);

// The console's view of the image worked out the long way: an image whose size is no power
// of two is written out, its rest repeated, up to the next power of two, and every byte summed.
std::uint16_t ExpandedSum(std::span<const std::uint8_t> image);

} // namespace cartolux::test

Q_DECLARE_METATYPE(cartolux::test::DumpRecipe)
