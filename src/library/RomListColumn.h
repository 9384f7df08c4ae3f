#pragma once

#include <array>
#include <cstddef>
#include <string_view>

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

// Each column's name where the settings keep the list's layout, in column order: a column is
// kept by its name, so one added or moved leaves the others as the user had them.
inline constexpr std::array<std::string_view, VerifyColumn::End> kColumnNames = {
    "WinName", "Name",    "Size",     "Type",  "SRAM", "Video",
    "License", "Version", "Checksum", "CRC32", "DAT"};

inline constexpr std::size_t kVerifyCellCount = VerifyColumn::End - VerifyColumn::Checksum;

// Where a sub-item column's text lies among a row's cells.
constexpr std::size_t CellIndex(int column) {
    return static_cast<std::size_t>(column - RomListColumn::Name);
}

inline constexpr std::size_t kRomListCellCount = CellIndex(RomListColumn::Count);

} // namespace cartolux
