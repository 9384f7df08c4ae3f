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
    constexpr std::size_t kNone = SIZE_MAX;
    std::vector<std::vector<DatEntry>> matches;
    matches.reserve(files.size());
    std::vector<std::size_t> holders(dats.entryCount(), kNone); // the first file of each entry
    for (std::size_t i = 0; i < files.size(); ++i) {
        matches.push_back(DatMatchesOf(dats, files[i].check));
        for (const DatEntry& entry : matches.back()) {
            std::size_t& holder = holders[dats.numberOf(entry)];
            if (holder == kNone)
                holder = i;
        }
    }
    // A file is a duplicate of its first match when it holds no entry of its own.
    std::vector<std::vector<std::size_t>> duplicatesOf(dats.dats().size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        bool holds = false;
        for (const DatEntry& entry : matches[i])
            holds = holds || holders[dats.numberOf(entry)] == i;
        if (!matches[i].empty() && !holds)
            duplicatesOf[matches[i].front().dat].push_back(i);
    }

    CollectionReport report;
    const auto add = [&report](CollectionLine line) {
        Count(report.counts, line.status);
        report.lines.push_back(std::move(line));
    };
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
            add({CollectionStatus::Duplicate, matches[i].front(), files[i].path});
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (matches[i].empty())
            add({CollectionStatus::Unknown, std::nullopt, files[i].path});
    }
    return report;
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
