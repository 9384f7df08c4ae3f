#include "verify/FixDat.h"

#include "verify/LogiqxWriter.h"

#include <cctype>
#include <optional>

namespace cartolux {

namespace {

// The DATs' names joined, for a fixdat of several.
std::string FixDatName(const DatIndex& dats) {
    std::string name;
    for (const DatFile& dat : dats.dats())
        name += (name.empty() ? "" : " + ") + dat.name;
    return name + " (fixdat)";
}

// XML takes only some names for attributes; a clrmamepro key that is none is left out.
bool IsAttributeName(const std::string& name) {
    if (name.empty() ||
        !(std::isalpha(static_cast<unsigned char>(name.front())) || name.front() == '_'))
        return false;
    for (const char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    }
    return true;
}

} // namespace

std::string FixDatText(const DatIndex& dats, const std::vector<DatEntry>& entries) {
    pugi::xml_document document;
    pugi::xml_node datafile = StartLogiqxDat(document, FixDatName(dats));

    pugi::xml_node game;
    std::optional<DatEntry> gameOf; // the entry whose game `game` is
    for (const DatEntry& entry : entries) {
        if (!gameOf || gameOf->dat != entry.dat || gameOf->game != entry.game) {
            const DatGame& source = dats.game(entry);
            game = datafile.append_child("game");
            game.append_attribute("name") = source.name.c_str();
            const std::string& description =
                source.description.empty() ? source.name : source.description;
            game.append_child("description").text() = description.c_str();
            gameOf = entry;
        }
        pugi::xml_node rom = game.append_child("rom");
        for (const auto& [key, value] : dats.rom(entry).attributes) {
            if (IsAttributeName(key) && !rom.attribute(key.c_str()))
                rom.append_attribute(key.c_str()) = value.c_str();
        }
    }
    return LogiqxText(document);
}

} // namespace cartolux
