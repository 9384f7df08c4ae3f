/*
 * Matches the files that were read against the rom entries of the loaded DATs and gives a list of
 * lines with counts by status. The build first settles, over all the files, which file holds each
 * entry, and only then writes lines, since an entry can be called missing only once no file is
 * left to claim it. Filtering copies the wanted lines of a finished report and counts them afresh,
 * without matching again.
 */
#include "verify/CollectionReport.h"

#include "verify/DatMatches.h"

#include <cstdint>

namespace cartolux {

std::string_view CollectionStatusName(CollectionStatus status) {
    switch (status) {
    case CollectionStatus::Have:
        return "have";
    case CollectionStatus::Missing:
        return "missing";
    case CollectionStatus::NoDump:
        return "nodump";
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
    case CollectionStatus::NoDump:
        ++counts.nodump;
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
    // Marks an entry without a holder or a file without a match; no real position reaches this
    // value.
    constexpr std::size_t kNone = SIZE_MAX;
    // One pass over the files: the first file of each entry holds it, and a file that holds
    // none of its matches is a duplicate of the first.
    std::vector<std::size_t> holders(dats.entryCount(), kNone);
    std::vector<std::size_t> firstMatch(files.size(), kNone);
    std::vector<std::vector<std::size_t>> duplicatesOf(dats.dats().size());
    std::vector<std::size_t> matches;
    for (std::size_t i = 0; i < files.size(); ++i) {
        DatMatchNumbersOf(dats, files[i].check, matches);
        bool holds = false;
        for (const std::size_t number : matches) {
            // One file can hold several entries. If file 0 matches entries 4 and 7 it holds both,
            // and file 1 with the same matches is a duplicate of 4; had 7 still been free, file 1
            // would hold it and give no duplicate line.
            if (holders[number] == kNone) {
                holders[number] = i;
                holds = true;
            }
        }
        if (matches.empty())
            continue;
        firstMatch[i] = matches.front();
        if (!holds)
            duplicatesOf[dats.entryAt(matches.front()).dat].push_back(i);
    }

    CollectionReport report;
    // An upper bound: one line for each entry, and at most one duplicate or unknown line for each
    // file.
    report.lines.reserve(dats.entryCount() + files.size());
    // Counts and stores in one step, so the counts cannot drift from the lines.
    const auto add = [&report](CollectionLine line) {
        Count(report.counts, line.status);
        report.lines.push_back(std::move(line));
    };
    // Runs on across the DATs and is not reset: with DATs of 3 and 2 roms, the second covers
    // numbers 3 and 4.
    std::size_t number = 0;
    for (std::size_t d = 0; d < dats.dats().size(); ++d) {
        const std::size_t end = number + dats.dats()[d].roms().size();
        for (; number < end; ++number) {
            const DatEntry entry = dats.entryAt(number);
            if (holders[number] == kNone)
                add({dats.rom(entry).noDump() ? CollectionStatus::NoDump
                                              : CollectionStatus::Missing,
                     entry,
                     {}});
            else
                add({CollectionStatus::Have, entry, files[holders[number]].path});
        }
        for (const std::size_t i : duplicatesOf[d])
            add({CollectionStatus::Duplicate, dats.entryAt(firstMatch[i]), files[i].path});
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (firstMatch[i] == kNone)
            add({CollectionStatus::Unknown, std::nullopt, files[i].path});
    }
    return report;
}

CollectionReport ChosenGamesOf(const CollectionReport& report, const GameChoice& choice) {
    CollectionReport chosen;
    for (const CollectionLine& line : report.lines) {
        // Lines of unknown files have no entry, so the choice cannot drop them.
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
        // A missing line is built with its entry, so the optional can be dereferenced here.
        if (line.status == CollectionStatus::Missing)
            missing.push_back(*line.entry);
    }
    return missing;
}

} // namespace cartolux
