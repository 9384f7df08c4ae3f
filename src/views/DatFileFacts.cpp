/*
 * Loads a DAT file whole and keeps its joined names and versions, its total of games and the
 * load's error text.
 */
#include "views/DatFileFacts.h"

#include "dat/DatLoad.h"

namespace cartolux {

namespace {

void Join(std::string& text, std::string_view part) {
    if (!text.empty())
        text += " + ";
    text += part;
}

} // namespace

DatFileFacts ReadDatFileFacts(const std::string& path) {
    const DatLoad loaded = LoadDatFiles(path);
    DatFileFacts facts{path, {}, {}, 0, loaded.error};
    for (const DatFile& dat : loaded.dats) {
        Join(facts.names, dat.name());
        // A DAT without a version adds nothing, so versions may have fewer parts than names.
        if (!dat.version().empty())
            Join(facts.versions, dat.version());
        facts.games += dat.games().size();
    }
    return facts;
}

} // namespace cartolux
