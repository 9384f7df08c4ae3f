// The DAT readers over arbitrary text: Logiqx and software-list XML, clrmamepro and SMDB text,
// UTF-8 or not. Whatever they give is UTF-8, every rom stands inside its game and its DAT, and
// an entry with a SHA-1 is found by it.
#include "FuzzCheck.h"
#include "common/TextHelpers.h"
#include "dat/DatIndex.h"
#include "dat/DatLoad.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace cartolux;

namespace {

bool IsUtf8(std::string_view text) {
    return Utf8ValidLength(text) == text.size();
}

void CheckDat(const DatFile& dat) {
    FUZZ_CHECK(IsUtf8(dat.name()) && IsUtf8(dat.description()) && IsUtf8(dat.version()));
    std::size_t roms = 0;
    for (std::size_t g = 0; g < dat.games().size(); ++g) {
        const DatGame& game = dat.games()[g];
        FUZZ_CHECK(IsUtf8(game.name()) && IsUtf8(game.description()) && IsUtf8(game.cloneOf()) &&
                   IsUtf8(game.romOf()));
        // A game's roms are the next ones of the DAT's, each knowing its game.
        FUZZ_CHECK(game.roms().data() == dat.roms().data() + roms || game.roms().empty());
        for (const DatRom& rom : game.roms()) {
            FUZZ_CHECK(rom.game() == g);
            FUZZ_CHECK(IsUtf8(rom.name()) && IsUtf8(rom.status()));
            FUZZ_CHECK(rom.sha1Hex().size() == (rom.sha1() ? 40u : 0u));
        }
        roms += game.roms().size();
    }
    FUZZ_CHECK(roms == dat.roms().size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DatLoad loaded = ParseDatText({reinterpret_cast<const char*>(data), size});
    FUZZ_CHECK(loaded.error.empty() || loaded.dats.empty());
    FUZZ_CHECK(IsUtf8(loaded.error));
    DatIndex index;
    for (DatFile& dat : loaded.dats) {
        CheckDat(dat);
        index.add(std::move(dat));
    }
    for (std::size_t number = 0; number < index.entryCount(); ++number) {
        const DatEntry entry = index.entryAt(number);
        FUZZ_CHECK(index.numberOf(entry) == number);
        const DatRom& rom = index.rom(entry);
        if (!rom.sha1() || rom.noDump())
            continue;
        const std::string sha1 = rom.sha1Hex();
        std::vector<std::size_t> found;
        index.matchNumbers({0, {}, sha1}, rom.size().value_or(0), std::nullopt, 0, found);
        FUZZ_CHECK(std::find(found.begin(), found.end(), number) != found.end());
    }
    return 0;
}
