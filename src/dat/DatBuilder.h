#pragma once

#include "dat/DatFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace cartolux {

// What a DAT says of one rom; the texts need only last until it is added.
struct DatRomFields {
    std::string_view name;
    std::optional<std::uint64_t> size;
    std::optional<std::uint32_t> crc32;
    std::optional<Md5Digest> md5;
    std::optional<Sha1Digest> sha1;
    std::optional<Sha256Digest> sha256;
    std::string_view status;
};

// One attribute of a rom as a DAT writes it ("name", "size", "crc", "md5", "sha1", "sha256",
// "status"; clrmamepro's "flags" is the status). A size or hash that does not parse is left
// out, so the entry is matched by what it holds in good form; other keys are passed by.
void TakeRomAttribute(DatRomFields& rom, std::string_view key, std::string_view value);

struct DatGameFields {
    std::string_view name;
    std::string_view description;
    std::string_view cloneOf;
    std::string_view romOf;
};

// Builds a DatFile game by game: the roms a game holds are added first, then the game, which
// takes every rom added since the game before it.
class DatBuilder final {
public:
    // `textSize`, the length of the DAT's text when known, sets aside room for its entries.
    explicit DatBuilder(std::uint64_t textSize = 0);

    void setName(std::string_view name) { dat_.name_ = name; }
    void setDescription(std::string_view description) { dat_.description_ = description; }
    void setVersion(std::string_view version) { dat_.version_ = version; }

    void addRom(const DatRomFields& rom);
    void addGame(const DatGameFields& game);
    [[nodiscard]] std::size_t gameCount() const { return dat_.games_.size(); }

    // The DAT; roms added after the last game are left out. The builder is spent.
    [[nodiscard]] DatFile finish();

private:
    DatFile dat_;
    std::size_t firstOpenRom_ = 0; // the first rom of the game being read
};

} // namespace cartolux
