#include "dat/LogiqxDat.h"

#include "dat/DatBuilder.h"

#include <pugixml.hpp>

namespace cartolux {

namespace {

void AddGame(DatBuilder& dat, const pugi::xml_node game) {
    for (const pugi::xml_node rom : game.children("rom")) {
        DatRomFields entry;
        for (const pugi::xml_attribute attribute : rom.attributes())
            TakeRomAttribute(entry, attribute.name(), attribute.value());
        dat.addRom(entry);
    }
    dat.addGame({game.attribute("name").as_string(), game.child_value("description"),
                 game.attribute("cloneof").as_string(), game.attribute("romof").as_string()});
}

} // namespace

std::optional<DatFile> ParseLogiqxDat(std::string_view text) {
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size()))
        return std::nullopt;
    const pugi::xml_node datafile = document.child("datafile");
    if (!datafile)
        return std::nullopt;
    DatBuilder dat(text.size());
    const pugi::xml_node header = datafile.child("header");
    dat.setName(header.child_value("name"));
    dat.setDescription(header.child_value("description"));
    dat.setVersion(header.child_value("version"));
    for (const pugi::xml_node game : datafile.children()) {
        const std::string_view kind = game.name();
        if (kind == "game" || kind == "machine")
            AddGame(dat, game);
    }
    return dat.finish();
}

} // namespace cartolux
