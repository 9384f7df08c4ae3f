/*
 * Parses rom attributes and builds a DatFile from roms and games handed over in turn. addRom()
 * appends to one array that all games share, and addGame() claims the roms from firstOpenRom_ on,
 * writing the game's index into each and their count into the game. finish() turns those counts
 * into pointers, so it must follow the last game.
 */
#include "dat/DatBuilder.h"

#include "common/HexText.h"

#include <charconv>

namespace cartolux {

namespace {

// Even a DAT of the shortest entries spends this many bytes of text on each.
constexpr std::uint64_t kFewestBytesAnEntry = 96;

// The whole text must be the number: "12x", an empty text or a value too large for the type gives
// nothing.
template <typename Number> std::optional<Number> NumberOf(std::string_view text, int base) {
    Number value{};
    const auto [end, failure] =
        std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (failure != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> DigestOf(std::string_view text) {
    std::array<std::uint8_t, N> digest;
    if (!ReadHex(text, digest))
        return std::nullopt;
    return digest;
}

} // namespace

// A crc must have exactly eight digits, so "1a2b3c4" is left out. A repeated key replaces the
// earlier value, even by nothing when it does not parse.
void TakeRomAttribute(DatRomFields& rom, std::string_view key, std::string_view value) {
    if (key == "name")
        rom.name = value;
    else if (key == "size")
        rom.size = NumberOf<std::uint64_t>(value, 10);
    else if (key == "crc")
        rom.crc32 = value.size() == 8 ? NumberOf<std::uint32_t>(value, 16) : std::nullopt;
    else if (key == "md5")
        rom.md5 = DigestOf<16>(value);
    else if (key == "sha1")
        rom.sha1 = DigestOf<20>(value);
    else if (key == "sha256")
        rom.sha256 = DigestOf<32>(value);
    else if (key == "status" || key == "flags")
        rom.status = value;
}

DatBuilder::DatBuilder(std::uint64_t textSize) {
    // Room that is never written costs address space, not memory.
    const std::uint64_t entries = textSize / kFewestBytesAnEntry;
    // A text of 9600 bytes sets aside 100 games and 100 roms; a size of 0 sets aside none, and the
    // arrays grow as needed.
    dat_.games_.reserve(entries);
    dat_.roms_.reserve(entries);
}

void DatBuilder::addRom(const DatRomFields& fields) {
    DatStrings& strings = dat_.strings_;
    DatRom rom;
    rom.name_ = strings.keep(fields.name);
    rom.status_ = strings.keep(fields.status);
    if (fields.size) {
        rom.size_ = *fields.size;
        // The bit tells a size of 0 from a size not given.
        rom.has_ |= DatRom::kSize;
    }
    if (fields.crc32) {
        rom.crc32_ = *fields.crc32;
        rom.has_ |= DatRom::kCrc32;
    }
    if (fields.md5) {
        rom.md5_ = *fields.md5;
        rom.has_ |= DatRom::kMd5;
    }
    if (fields.sha1) {
        rom.sha1_ = *fields.sha1;
        rom.has_ |= DatRom::kSha1;
    }
    // No bit in has_ for this one: its 32 raw bytes are kept among the strings.
    if (fields.sha256)
        rom.sha256_ = strings.keep(
            {reinterpret_cast<const char*>(fields.sha256->data()), fields.sha256->size()});
    dat_.roms_.push_back(rom);
}

void DatBuilder::addGame(const DatGameFields& fields) {
    DatStrings& strings = dat_.strings_;
    DatGame game;
    game.name_ = strings.keep(fields.name);
    game.description_ = strings.keep(fields.description);
    game.cloneOf_ = strings.keep(fields.cloneOf);
    game.romOf_ = strings.keep(fields.romOf);
    const auto index = static_cast<std::uint32_t>(dat_.games_.size());
    // If the first game took roms 0 to 2, firstOpenRom_ is 3, and two more roms make this game own
    // 3 and 4.
    for (std::size_t r = firstOpenRom_; r < dat_.roms_.size(); ++r)
        dat_.roms_[r].game_ = index;
    game.romCount_ = static_cast<std::uint32_t>(dat_.roms_.size() - firstOpenRom_);
    firstOpenRom_ = dat_.roms_.size();
    dat_.games_.push_back(game);
}

DatFile DatBuilder::finish() {
    dat_.roms_.resize(firstOpenRom_);
    dat_.strings_.stopSharing();
    // Only now do the roms stand still.
    const DatRom* roms = dat_.roms_.data();
    // Each game's roms lie together and in the order of the games, so adding up the counts finds
    // where each begins.
    for (DatGame& game : dat_.games_) {
        game.roms_ = roms;
        roms += game.romCount_;
    }
    return std::move(dat_);
}

} // namespace cartolux
