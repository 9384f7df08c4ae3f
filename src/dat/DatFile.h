#pragma once

#include "dat/DatStrings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cartolux {

using Md5Digest = std::array<std::uint8_t, 16>;
using Sha1Digest = std::array<std::uint8_t, 20>;
using Sha256Digest = std::array<std::uint8_t, 32>;

// One rom entry of a DAT, kept small: hashes as bytes, texts shared with the rest of its DAT
// (DatStrings), nothing else of what the DAT said about it.
class DatRom final {
public:
    [[nodiscard]] std::string_view name() const { return DatStrings::View(name_); }
    [[nodiscard]] std::optional<std::uint64_t> size() const;
    [[nodiscard]] std::optional<std::uint32_t> crc32() const;
    [[nodiscard]] std::optional<Md5Digest> md5() const;
    [[nodiscard]] std::optional<Sha1Digest> sha1() const;
    [[nodiscard]] std::optional<Sha256Digest> sha256() const;
    // In lower-case hex; empty when the entry has none.
    [[nodiscard]] std::string md5Hex() const;
    [[nodiscard]] std::string sha1Hex() const;
    [[nodiscard]] std::string sha256Hex() const;
    // "baddump", "nodump", "good", "verified", or empty.
    [[nodiscard]] std::string_view status() const { return DatStrings::View(status_); }
    [[nodiscard]] bool noDump() const { return status() == "nodump"; }
    // Its game's place among its DAT's games.
    [[nodiscard]] std::size_t game() const { return game_; }

private:
    friend class DatBuilder;
    enum Has : std::uint8_t { kSize = 1, kCrc32 = 2, kMd5 = 4, kSha1 = 8 };

    const char* name_ = nullptr;
    const char* status_ = nullptr;
    const char* sha256_ = nullptr; // its 32 bytes, kept as a text; none when null
    std::uint64_t size_ = 0;
    Md5Digest md5_{};
    Sha1Digest sha1_{};
    std::uint32_t crc32_ = 0;
    std::uint32_t game_ = 0;
    std::uint8_t has_ = 0;
};

class DatGame final {
public:
    [[nodiscard]] std::string_view name() const { return DatStrings::View(name_); }
    [[nodiscard]] std::string_view description() const { return DatStrings::View(description_); }
    // The parent game's name for a clone; empty for a parent or a game of no group.
    [[nodiscard]] std::string_view cloneOf() const { return DatStrings::View(cloneOf_); }
    // The game whose roms this one's may come from; empty for none.
    [[nodiscard]] std::string_view romOf() const { return DatStrings::View(romOf_); }
    [[nodiscard]] std::span<const DatRom> roms() const { return {roms_, romCount_}; }

private:
    friend class DatBuilder;

    const char* name_ = nullptr;
    const char* description_ = nullptr;
    const char* cloneOf_ = nullptr;
    const char* romOf_ = nullptr;
    const DatRom* roms_ = nullptr;
    std::uint32_t romCount_ = 0;
};

// One DAT as read, built by DatBuilder. It can be moved, never copied: its games and roms point
// into what it holds.
class DatFile final {
public:
    DatFile() = default;
    DatFile(DatFile&&) noexcept = default;
    DatFile& operator=(DatFile&&) noexcept = default;
    DatFile(const DatFile&) = delete;
    DatFile& operator=(const DatFile&) = delete;

    // Where it was read from: a file, or an archive's path, "/" and the entry's name.
    [[nodiscard]] std::string_view path() const { return path_; }
    // Of its header; the file's name when it has none.
    [[nodiscard]] std::string_view name() const { return name_; }
    [[nodiscard]] std::string_view description() const { return description_; }
    [[nodiscard]] std::string_view version() const { return version_; }
    [[nodiscard]] std::span<const DatGame> games() const { return games_; }
    // Every game's roms, game after game.
    [[nodiscard]] std::span<const DatRom> roms() const { return roms_; }

    void setPath(std::string path) { path_ = std::move(path); }
    void setName(std::string name) { name_ = std::move(name); }

private:
    friend class DatBuilder;

    std::string path_;
    std::string name_;
    std::string description_;
    std::string version_;
    DatStrings strings_;
    std::vector<DatGame> games_;
    std::vector<DatRom> roms_;
};

} // namespace cartolux
