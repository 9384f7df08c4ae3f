#pragma once

#include <cstddef>

namespace cartolux {

// The columns of the ROM list, in order. The first is the row's own text, the file name; the
// others are its sub-items.
namespace RomListColumn {
enum : int { WinName = 0, Name, Size, Type, Sram, Video, License, Version, Count };
}

// Columns after the eight, hidden until the user shows them: what verifying the folder found.
namespace VerifyColumn {
enum : int { Checksum = RomListColumn::Count, Crc32, DatName, End };
}

inline constexpr std::size_t kVerifyCellCount = VerifyColumn::End - VerifyColumn::Checksum;

// Where a sub-item column's text lies among a row's cells.
constexpr std::size_t CellIndex(int column) {
    return static_cast<std::size_t>(column - RomListColumn::Name);
}

inline constexpr std::size_t kRomListCellCount = CellIndex(RomListColumn::Count);

} // namespace cartolux
