#include "verify/CollectionReport.h"

#include "verify/DatMatches.h"

#include <map>

namespace cartolux {

std::string_view CollectionStatusName(CollectionStatus status) {
    switch (status) {
    case CollectionStatus::Have:
        return "have";
    case CollectionStatus::Missing:
        return "missing";
    case CollectionStatus::Duplicate:
        return "duplicate";
    case CollectionStatus::Unknown:
        break;
    }
    return "unknown";
}

namespace {

void Count(CollectionCounts& counts, CollectionStatus status) {
    switch (status) {
    case CollectionStatus::Have:
        ++counts.have;
        break;
    case CollectionStatus::Missing:
        ++counts.missing;
        break;
    case CollectionStatus::Duplicate:
        ++counts.duplicate;
        break;
    case CollectionStatus::Unknown:
        ++counts.unknown;
        break;
    }
}

} // namespace

CollectionReport BuildCollectionReport(const DatIndex& dats,
                                       std::span<const CollectionFile> files) {
    std::vector<std::vector<DatEntry>> matches;
    matches.reserve(files.size());
    std::map<DatEntry, std::size_t> holders; // the first file of each entry had
    for (std::size_t i = 0; i < files.size(); ++i) {
        matches.push_back(DatMatchesOf(dats, files[i].check));
        for (const DatEntry& entry : matches.back())
            holders.try_emplace(entry, i);
    }
    // A file is a duplicate of its first match when it holds no entry of its own.
    std::vector<std::vector<std::size_t>> duplicatesOf(dats.dats().size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        bool holds = false;
        for (const DatEntry& entry : matches[i])
            holds = holds || holders.at(entry) == i;
        if (!matches[i].empty() && !holds)
            duplicatesOf[matches[i].front().dat].push_back(i);
    }

    CollectionReport report;
    const auto add = [&report](CollectionLine line) {
        Count(report.counts, line.status);
        report.lines.push_back(std::move(line));
    };
    for (std::size_t d = 0; d < dats.dats().size(); ++d) {
        const std::vector<DatGame>& games = dats.dats()[d].games;
        for (std::size_t g = 0; g < games.size(); ++g) {
            for (std::size_t r = 0; r < games[g].roms.size(); ++r) {
                const DatEntry entry{d, g, r};
                const auto holder = holders.find(entry);
                if (holder == holders.end())
                    add({CollectionStatus::Missing, entry, {}});
                else
                    add({CollectionStatus::Have, entry, files[holder->second].path});
            }
        }
        for (const std::size_t i : duplicatesOf[d])
            add({CollectionStatus::Duplicate, matches[i].front(), files[i].path});
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (matches[i].empty())
            add({CollectionStatus::Unknown, std::nullopt, files[i].path});
    }
    return report;
}

CollectionReport ChosenGamesOf(const CollectionReport& report, const GameChoice& choice) {
    CollectionReport chosen;
    for (const CollectionLine& line : report.lines) {
        if (line.entry && !choice.keeps(line.entry->dat, line.entry->game))
            continue;
        Count(chosen.counts, line.status);
        chosen.lines.push_back(line);
    }
    return chosen;
}

std::vector<DatEntry> MissingEntries(const CollectionReport& report) {
    std::vector<DatEntry> missing;
    for (const CollectionLine& line : report.lines) {
        if (line.status == CollectionStatus::Missing)
            missing.push_back(*line.entry);
    }
    return missing;
}

} // namespace cartolux
