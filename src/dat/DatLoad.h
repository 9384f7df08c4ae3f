#pragma once

#include "dat/DatFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cartolux {

// A DAT file is read whole; a larger one is refused with its size named.
inline constexpr std::uint64_t kLargestDatFile = 512ull << 20;

inline constexpr const char* kNotADatFile = "not a DAT file (Logiqx XML or clrmamepro)";

// The DATs a file holds, or why it holds none that can be used.
struct DatLoad {
    std::vector<DatFile> dats;
    std::string error; // empty when the file was read
};

// Reads a DAT file, Logiqx XML or clrmamepro text, or says why not: a FIFO, device or folder is
// refused without waiting on it, as is a file over kLargestDatFile, and anything that is
// neither format is kNotADatFile.
[[nodiscard]] DatLoad LoadDatFiles(const std::string& path);

// The same for text already read; each DAT is named by its header alone.
[[nodiscard]] DatLoad ParseDatText(std::string_view text);

} // namespace cartolux
