#pragma once

#include "header/CartHeader.h"
#include "library/RomListColumn.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace cartolux {

// The folder every listed file is opened in: the folder tree's path ending in "/". Case is kept,
// since upper-casing breaks a path on a case-sensitive file system.
std::string RomFolderOf(std::string folderTreePath);

// The seven sub-items of a main-list row, as UTF-8 text: name, size, type, SRAM, video, licensee
// and version.
using RomListCells = std::array<std::string, kRomListCellCount>;
RomListCells RomListCellsOf(const CartHeader& header);

struct RomListReading {
    RomListCells cells;
    std::uint64_t length = 0;
    std::string secondOpinion; // what the scored reading says where it disagrees, else empty
};

class ArchiveHeaderCache;
struct RomItem;
class ByteSource;

// Reads of the item's bytes all that its list row and its listing line read, for nothing but
// the reading: over an archived ROM's start while its archive is listed, it leaves those bytes
// in the archive header cache, so the rows need not decompress the entry again.
void ReadAsRowsDo(ByteSource& rom, std::uint64_t length);

// Opens, reads and closes one listed item, an archived one through `archiveHeaders` when given;
// nothing when the load must stop at it, with the errno in `error`.
[[nodiscard]] std::optional<RomListReading>
ReadRomListRow(const std::string& romFolder, const RomItem& item, int& error,
               ArchiveHeaderCache* archiveHeaders = nullptr);

} // namespace cartolux
