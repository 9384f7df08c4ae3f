#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cartolux {

// What a DAT file says of itself, for the user to tell DATs apart.
struct DatFacts {
    std::string name;    // its header's <name>, or ""
    std::string version; // its header's <version>, or ""
    std::size_t games = 0;
};

// The games of one or more DAT files (Logiqx XML: <datafile><game name><rom sha1/></game>),
// looked up by SHA-1 alone: DATs hold different games whose ROMs share a CRC32 and a size.
class DatIndex final {
public:
    // Adds the file's games; false, with `error` saying why, when it cannot be read or is no
    // DAT. The first DAT that names a SHA-1 keeps it.
    bool load(const std::string& path, std::string* error = nullptr, DatFacts* facts = nullptr);

    // The game whose ROM has this SHA-1 (hex, either case), or nothing.
    [[nodiscard]] std::optional<std::string> gameOf(std::string_view sha1) const;
    // The DAT that game came from: its header's name, else its file's path.
    [[nodiscard]] std::optional<std::string> datOf(std::string_view sha1) const;

    [[nodiscard]] bool empty() const { return games_.empty(); }

private:
    struct Game {
        std::string name;
        std::size_t dat; // its DAT's place in dats_
    };
    std::unordered_map<std::string, Game> games_; // by lower-case SHA-1
    std::vector<std::string> dats_;
};

} // namespace cartolux
