/*
 * Turns a collection report into what its table shows. FilteredLines picks lines by their index in
 * report.lines, so a shown row leads back to its line, and CollectionRowOf fills the cells of one
 * line. The path functions match a file's path with a folder and its listed items.
 */
#include "views/CollectionRows.h"

#include "verify/VerifyTexts.h"

namespace cartolux {

CollectionRow CollectionRowOf(const DatIndex& dats, const CollectionLine& line) {
    CollectionRow row{std::string(CollectionStatusName(line.status)), {}, {}, {}, line.path};
    if (line.entry) {
        row[1] = dats.dats()[line.entry->dat].name();
        row[2] = DatRomText(dats, *line.entry);
        row[3] = dats.rom(*line.entry).name();
    }
    return row;
}

std::vector<std::size_t> FilteredLines(const CollectionReport& report,
                                       const CollectionFilter& filter) {
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < report.lines.size(); ++i) {
        const CollectionLine& line = report.lines[i];
        if (filter.status && line.status != *filter.status)
            continue;
        // A line without an entry belongs to no DAT; testing for the entry first also keeps an
        // absent one from being dereferenced.
        if (filter.dat && (!line.entry || line.entry->dat != *filter.dat))
            continue;
        shown.push_back(i);
    }
    return shown;
}

std::string PathBelow(const std::string& folder, const std::string& path) {
    // The closing "/" keeps "/roms2/a.sfc" from counting as below "/roms".
    const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
    if (folder.empty() || path.size() <= prefix.size() || !path.starts_with(prefix))
        return path;
    return path.substr(prefix.size());
}

std::optional<std::string> ListedNameOf(const std::string& folder,
                                        const std::vector<RomItem>& items,
                                        const std::string& path) {
    for (const RomItem& item : items) {
        if (ItemPath(folder, item) == path)
            return item.winName;
    }
    return std::nullopt;
}

} // namespace cartolux
