/*
 * Writes chosen DAT entries back out as one Logiqx document named after the index's DATs. It walks
 * the entries once, opens a game element when the DAT or the game changes, and puts each rom under
 * the current one. Entries of one game have to follow one another, or that game is written more
 * than once.
 */
#include "verify/FixDat.h"

#include "common/HexText.h"
#include "verify/LogiqxWriter.h"

#include <optional>

namespace cartolux {

namespace {

// The DATs' names joined, for a fixdat of several.
std::string FixDatName(const DatIndex& dats) {
    // DATs "A" and "B" give "A + B (fixdat)".
    std::string name;
    for (const DatFile& dat : dats.dats())
        name += (name.empty() ? "" : " + ") + std::string(dat.name());
    return name + " (fixdat)";
}

// The rom's attributes as a Logiqx DAT names them; none for what the entry lacks.
void AddRomAttributes(pugi::xml_node rom, const DatRom& entry) {
    // An empty string means the entry lacks the value, so a missing size or CRC32 is passed as
    // one; a size of 0 that is present is still written as "0".
    const auto add = [&rom](const char* key, const std::string& value) {
        if (!value.empty())
            rom.append_attribute(key) = value.c_str();
    };
    add("name", std::string(entry.name()));
    add("size", entry.size() ? std::to_string(*entry.size()) : std::string());
    add("crc", entry.crc32() ? Crc32Hex(*entry.crc32()) : std::string());
    add("md5", entry.md5Hex());
    add("sha1", entry.sha1Hex());
    add("sha256", entry.sha256Hex());
    add("status", std::string(entry.status()));
}

} // namespace

std::string FixDatText(const DatIndex& dats, const std::vector<DatEntry>& entries) {
    pugi::xml_document document;
    pugi::xml_node datafile = StartLogiqxDat(document, FixDatName(dats));

    pugi::xml_node game;
    std::optional<DatEntry> gameOf; // the entry whose game `game` is
    for (const DatEntry& entry : entries) {
        // The game is compared together with its DAT, since entries of two DATs may carry the same
        // game value.
        if (!gameOf || gameOf->dat != entry.dat || gameOf->game != entry.game) {
            const DatGame& source = dats.game(entry);
            game = datafile.append_child("game");
            game.append_attribute("name") = std::string(source.name()).c_str();
            if (!source.cloneOf().empty())
                game.append_attribute("cloneof") = std::string(source.cloneOf()).c_str();
            if (!source.romOf().empty())
                game.append_attribute("romof") = std::string(source.romOf()).c_str();
            // A game without a description gets its name there, so the element still has text.
            const std::string_view description =
                source.description().empty() ? source.name() : source.description();
            game.append_child("description").text() = std::string(description).c_str();
            gameOf = entry;
        }
        AddRomAttributes(game.append_child("rom"), dats.rom(entry));
    }
    return LogiqxText(document);
}

} // namespace cartolux
