#pragma once

#include "dat/DatFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cartolux {

// A larger DAT file, or DAT in an archive, is refused with its size named.
inline constexpr std::uint64_t kLargestDatFile = 512ull << 20;

inline constexpr const char* kNotADatFile =
    "not a DAT file (Logiqx XML, software list, clrmamepro or SMDB)";

// The DATs a file holds, or why it holds none that can be used.
struct DatLoad {
    std::vector<DatFile> dats;
    std::string error; // empty when the file was read
};

// Reads a DAT file of any kind (ReadDatText), or the DATs of a zip or 7z file (LoadArchivedDats),
// or says why not: a FIFO, device or folder is refused without waiting on it, as is a file over
// kLargestDatFile; a text that is no DAT says where reading stopped ("line 12: unclosed quote"),
// or is kNotADatFile when it is no DAT anywhere. A DAT whose header has no name takes the
// file's.
[[nodiscard]] DatLoad LoadDatFiles(const std::string& path);

// The same for text already read; each DAT is named by its header alone.
[[nodiscard]] DatLoad ParseDatText(std::string_view text);

} // namespace cartolux
