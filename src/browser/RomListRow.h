#pragma once

#include "header/CartHeader.h"

#include <array>
#include <cstdint>
#include <string>

namespace cartolux {

// The folder every listed file is opened in: the folder tree's path ending in "/". Case is kept,
// since upper-casing breaks a path on a case-sensitive file system.
std::string RomFolderOf(std::string folderTreePath);

// The seven sub-items of a main-list row, as UTF-8 text: name, size, type, SRAM, video, licensee
// and version.
using RomListCells = std::array<std::string, 7>;
RomListCells RomListCellsOf(const CartHeader& header);

struct RomListReading {
    int error = 0; // errno of the failure that stops the load; 0 when the row is complete
    RomListCells cells;
    std::uint64_t length = 0;
};

struct RomItem;

// Opens, reads and closes one listed item.
RomListReading ReadRomListRow(const std::string& romFolder, const RomItem& item);

} // namespace cartolux
