/*
 * Turns tab-parted text into a single DAT. read() checks a line field by field and keeps it in
 * memory with the number of its game, since a game's lines may lie far apart while the builder is
 * handed a game's roms one after another and then the game itself. finish() therefore groups the
 * kept lines with a counting sort before it feeds the builder.
 */
#include "dat/SmdbDat.h"

#include "common/HexText.h"
#include "dat/DatBuilder.h"
#include "dat/LineDatParser.h"

#include <array>
#include <charconv>
#include <string>
#include <unordered_map>
#include <vector>

namespace cartolux {

namespace {

constexpr std::size_t kShortestFields = 5;
constexpr std::size_t kLongestFields = 6;

// The game of a path: the path without its last name's extension.
std::string_view GameOf(std::string_view path) {
    // Only a dot inside the last name counts: "a/b.bin" gives "a/b", while "v1.2/game" stays
    // whole. So does "a/.bin", whose name would be left empty; without a slash, npos + 1 wraps to
    // 0, which covers ".bin" too.
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) ||
        dot == slash + 1)
        return path;
    return path.substr(0, dot);
}

class SmdbParser final : public LineDatParser {
public:
    explicit SmdbParser(std::uint64_t textSize)
        : textSize_(textSize) {}

    [[nodiscard]] DatLoad finish() override;

private:
    // One line, until the games are put in order.
    struct Line {
        std::size_t game = 0; // in the order of the games' first lines
        std::string path;
        DatRomFields rom;
    };

    [[nodiscard]] bool read(std::string_view line) override;

    std::uint64_t textSize_;
    std::vector<Line> read_;
    std::vector<std::string> games_;
    std::unordered_map<std::string, std::size_t> gameNumbers_;
};

// The array's size sets how many digits are asked for, two to a byte; `digest` is left as it was
// on failure.
template <std::size_t N>
bool ReadDigest(std::string_view text, std::optional<std::array<std::uint8_t, N>>& digest) {
    std::array<std::uint8_t, N> bytes;
    if (!ReadHex(text, bytes))
        return false;
    digest = bytes;
    return true;
}

bool SmdbParser::read(std::string_view line) {
    if (line.find_first_not_of(" \t") == std::string_view::npos)
        return true;
    std::array<std::string_view, kLongestFields + 1> fields;
    std::size_t count = 0;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        // Fields beyond the array are counted but not kept, so the refusal names the true count
        // however many tabs there are.
        if (count < fields.size())
            fields[count] = line.substr(start, tab - start);
        ++count;
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    if (count < kShortestFields || count > kLongestFields)
        return refuse(std::to_string(count) +
                      " fields where an SMDB line has 5 or 6 (SHA-256, path, SHA-1, MD5, CRC32, "
                      "size), parted by tabs");
    Line read;
    const std::string_view path = fields[1];
    if (path.empty())
        return refuse("no path");
    if (!ReadDigest(fields[0], read.rom.sha256))
        return refuse("the SHA-256 is not 64 hex digits");
    if (!ReadDigest(fields[2], read.rom.sha1))
        return refuse("the SHA-1 is not 40 hex digits");
    if (!ReadDigest(fields[3], read.rom.md5))
        return refuse("the MD5 is not 32 hex digits");
    std::array<std::uint8_t, 4> crc;
    if (!ReadHex(fields[4], crc))
        return refuse("the CRC32 is not 8 hex digits");
    // The first byte is the highest: 12 34 56 78 makes 0x12345678.
    read.rom.crc32 = std::uint32_t{crc[0]} << 24 | std::uint32_t{crc[1]} << 16 |
                     std::uint32_t{crc[2]} << 8 | crc[3];
    if (count == kLongestFields) {
        const std::string_view size = fields[5];
        std::uint64_t value = 0;
        const auto [end, failure] = std::from_chars(size.data(), size.data() + size.size(), value);
        // from_chars stops at the first character that is no digit, so its end is compared too:
        // "12x" is refused, as are "-1", a number over 64 bits and an empty sixth field.
        if (size.empty() || failure != std::errc() || end != size.data() + size.size())
            return refuse("the size is not a number");
        read.rom.size = value;
    }
    // A new game gets the next index of games_, which the push below fills; a known game keeps the
    // number it has.
    const auto [game, fresh] = gameNumbers_.try_emplace(std::string(GameOf(path)), games_.size());
    if (fresh)
        games_.push_back(game->first);
    read.game = game->second;
    read.path = path;
    read_.push_back(std::move(read));
    return true;
}

DatLoad SmdbParser::finish() {
    if (!finishLines())
        return {{}, error()};
    gameNumbers_.clear();
    // The lines of each game together, in the order of the games' first lines.
    std::vector<std::size_t> firstOf(games_.size() + 1, 0);
    // Counted one place up, so that after the sums firstOf[g] is the number of lines in the games
    // before g.
    for (const Line& line : read_)
        ++firstOf[line.game + 1];
    for (std::size_t g = 1; g < firstOf.size(); ++g)
        firstOf[g] += firstOf[g - 1];
    std::vector<std::size_t> order(read_.size());
    // A copy that moves on as lines are placed, while firstOf keeps the ranges. Lines of games 0,
    // 1, 0 give firstOf {0, 2, 3} and order {0, 2, 1}, so a game's lines stay in the text's order.
    std::vector<std::size_t> next(firstOf.begin(), firstOf.end() - 1);
    for (std::size_t i = 0; i < read_.size(); ++i)
        order[next[read_[i].game]++] = i;
    DatBuilder dat(textSize_);
    for (std::size_t g = 0; g < games_.size(); ++g) {
        for (std::size_t at = firstOf[g]; at < firstOf[g + 1]; ++at) {
            Line& line = read_[order[at]];
            line.rom.name = line.path;
            dat.addRom(line.rom);
        }
        dat.addGame({games_[g], {}, {}, {}});
    }
    DatLoad loaded;
    loaded.dats.push_back(dat.finish());
    return loaded;
}

} // namespace

bool LooksLikeSmdb(std::string_view start) {
    constexpr std::size_t kSha256Digits = 64;
    // The length is tested first, as the tab is looked up at index 64.
    if (start.size() <= kSha256Digits || start[kSha256Digits] != '\t')
        return false;
    std::array<std::uint8_t, kSha256Digits / 2> digest;
    return ReadHex(start.substr(0, kSha256Digits), digest);
}

std::unique_ptr<DatParser> NewSmdbParser(std::uint64_t textSize) {
    return std::make_unique<SmdbParser>(textSize);
}

} // namespace cartolux
