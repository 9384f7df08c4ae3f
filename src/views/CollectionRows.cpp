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
        if (filter.dat && (!line.entry || line.entry->dat != *filter.dat))
            continue;
        shown.push_back(i);
    }
    return shown;
}

} // namespace cartolux
