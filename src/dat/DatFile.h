#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cartolux {

// One attribute of a rom entry as the DAT gives it ("name", "size", "crc", "status", ...), kept
// so that a fixdat can give the entry back whole.
using DatAttribute = std::pair<std::string, std::string>;

struct DatRom {
    std::string name;
    std::optional<std::uint64_t> size;
    std::optional<std::uint32_t> crc32;
    std::string md5;    // lower-case hex, or empty
    std::string sha1;   // lower-case hex, or empty
    std::string status; // "baddump", "nodump", "verified", or empty
    std::vector<DatAttribute> attributes;
};

struct DatGame {
    std::string name;
    std::string description;
    std::vector<DatRom> roms;
    std::string cloneOf; // the parent game's name, or empty for a parent
    std::string romOf;   // the game whose ROMs this one shares, or empty
};

struct DatFile {
    std::string path;
    std::string name; // of its header; the file's name when it has none
    std::string version;
    std::vector<DatGame> games;
};

// A DAT file is read whole; a larger one is refused with its size named.
inline constexpr std::uint64_t kLargestDatFile = 512ull << 20;

// Reads a DAT file, Logiqx XML or clrmamepro text, or says why not: a FIFO, device or folder is
// refused without waiting on it, as is a file over kLargestDatFile, and anything that is
// neither format is "not a DAT file (Logiqx XML or clrmamepro)".
struct DatLoad {
    std::optional<DatFile> dat;
    std::string error;
};
[[nodiscard]] DatLoad LoadDatFile(const std::string& path);

// The same for text already read; nothing when it is neither format.
[[nodiscard]] std::optional<DatFile> ParseDatText(std::string_view text);

inline constexpr const char* kNotADatFile = "not a DAT file (Logiqx XML or clrmamepro)";

// The rom's fields taken from its attributes: size and hashes that do not parse are left out,
// so the entry is matched by what it holds in good form.
void FillRomFields(DatRom& rom);

} // namespace cartolux
