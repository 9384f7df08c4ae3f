#pragma once

#include "header/ScoredHeader.h"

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
    bool interleaved = false; // a HiROM image stored in the copiers' interleaved order
    std::uint8_t mapByte = 0; // 0: the mapping's own
    std::uint8_t typeCode = 0;
};

// An image of noisy data with a header the scored reading finds at the recipe's place: a
// title, the map byte, a reset vector onto an SEI, and the pair the field's rule gives. The
// LoROM and HiROM places are kept apart for the byte-299 and probe-letter rules too, so the
// locator agrees on LoROM and HiROM.
std::vector<std::uint8_t> DumpImage(const DumpRecipe& recipe);

// The console's view of the image worked out the long way: an image whose size is no power
// of two is written out, its rest repeated, up to the next power of two, and every byte summed.
std::uint16_t ExpandedSum(std::span<const std::uint8_t> image);

// The checksum the field gives the image (in the console's order): every byte once where the
// size is no whole number of 32 KiB, twice for an SPC7110 image of 24 Mbit, else ExpandedSum.
std::uint16_t FieldSum(std::span<const std::uint8_t> image, bool spc7110 = false);

// The image in the copiers' interleaved order: the upper 32 KiB half of every 64 KiB bank,
// then every lower half.
std::vector<std::uint8_t> Interleaved(std::span<const std::uint8_t> image);

// The interleaved image put back in the console's order.
std::vector<std::uint8_t> Deinterleaved(std::span<const std::uint8_t> stored);

} // namespace cartolux::test

Q_DECLARE_METATYPE(cartolux::test::DumpRecipe)
