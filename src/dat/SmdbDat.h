#pragma once

#include "dat/DatParser.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace cartolux {

// HTGD SMDB text: a line for each file, its SHA-256, path, SHA-1, MD5, CRC32 and, on some
// lines, its size, parted by tabs. The game is the path without its extension; lines of one
// game (the same path but for the extension) make one game of several roms, in the order of
// their first line.
[[nodiscard]] std::unique_ptr<DatParser> NewSmdbParser(std::uint64_t textSize);

// Whether a text's first line has the form of an SMDB line: 64 hex digits, then a tab.
[[nodiscard]] bool LooksLikeSmdb(std::string_view start);

} // namespace cartolux
