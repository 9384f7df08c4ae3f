/*
 * Loads the whole text into a pugixml tree, then walks the children of <datafile> in document
 * order to build the DAT. A text that doesn't parse, or has another root, gives nothing; a missing
 * element or attribute just leaves its text empty.
 */
#include "dat/LogiqxDat.h"

#include <pugixml.hpp>

namespace cartolux {

namespace {

DatGame GameOf(const pugi::xml_node game) {
    DatGame parsed{game.attribute("name").as_string(),
                   game.child_value("description"),
                   {},
                   game.attribute("cloneof").as_string(),
                   game.attribute("romof").as_string()};
    for (const pugi::xml_node rom : game.children("rom")) {
        DatRom entry;
        // Every attribute is kept in the order written, known or not, and must be in place before
        // FillRomFields gets the entry.
        for (const pugi::xml_attribute attribute : rom.attributes())
            entry.attributes.emplace_back(attribute.name(), attribute.value());
        FillRomFields(entry);
        parsed.roms.push_back(std::move(entry));
    }
    return parsed;
}

} // namespace

std::optional<DatFile> ParseLogiqxDat(std::string_view text) {
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size()))
        return std::nullopt;
    const pugi::xml_node datafile = document.child("datafile");
    if (!datafile)
        return std::nullopt;
    DatFile dat;
    // A missing header is a null node, whose child_value is an empty text, so no check is needed.
    const pugi::xml_node header = datafile.child("header");
    dat.name = header.child_value("name");
    dat.version = header.child_value("version");
    for (const pugi::xml_node game : datafile.children()) {
        // The header and any other element are passed over here.
        const std::string_view kind = game.name();
        if (kind == "game" || kind == "machine")
            dat.games.push_back(GameOf(game));
    }
    return dat;
}

} // namespace cartolux
