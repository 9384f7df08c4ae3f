#include "verify/VerifyFiles.h"

#include "archive/ArchiveHandles.h"
#include "common/FolderReader.h"
#include "common/UsableCpus.h"
#include "verify/ArchivedDumpCheck.h"
#include "verify/VerifyCache.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

namespace cartolux {

namespace {

constexpr unsigned kMostThreads = 8;

// What reading a file the cache does not know gave.
struct Reading {
    std::optional<DumpCheck> check;
    int error = 0;
};

// What one thread reads at a time: a file, or a run of the entries to read of one archive,
// in one walk over it with a handle of the archive's.
struct ReadGroup {
    std::string path;
    std::vector<std::size_t> targets; // indexes into the targets
    std::shared_ptr<ArchiveHandles> archive;
};

std::vector<Reading> ReadGroupOf(const ReadGroup& group, const std::vector<VerifyTarget>& targets,
                                 const std::atomic<bool>* cancel) {
    if (!group.archive) {
        Reading reading;
        if (cancel && cancel->load())
            reading.error = ECANCELED;
        else
            reading.check = CheckDumpFile(group.path, reading.error);
        return {std::move(reading)};
    }
    std::vector<ArchiveEntry> entries;
    for (const std::size_t i : group.targets)
        entries.push_back(*targets[i].entry);
    std::vector<Reading> readings;
    for (ArchivedDumpOutcome& outcome : CheckArchivedDumps(*group.archive, entries, cancel))
        readings.push_back({std::move(outcome.check), outcome.error});
    return readings;
}

// The entries of a zip are read in runs of this many, in the order they stand, each run by a
// thread of its own; inflating them is most of a verification, and one thread would do it all.
constexpr std::size_t kEntriesPerRun = 32;

// Whether the archive's entries can be reached apart from each other (a zip, unlike a solid
// 7z, which is decompressed from its start). The handle that tells is kept for the runs.
bool EntriesApart(ArchiveHandles& handles) {
    auto handle = std::make_unique<ArchiveHandle>(handles.path(), ArchiveUse::Streams);
    const bool apart = handle->next() && handle->entriesApart();
    handles.keep(std::move(handle));
    return apart;
}

// An archive's group of entries as the groups that read it: one, or runs in the archive's
// order when its entries are many and reached apart.
void AddArchiveGroups(ReadGroup group, const std::vector<VerifyTarget>& targets,
                      std::vector<ReadGroup>& groups) {
    const auto index = [&](std::size_t i) {
        return targets[i].entry->index;
    };
    const std::size_t entries = index(*std::ranges::max_element(group.targets, {}, index)) + 1;
    group.archive = std::make_shared<ArchiveHandles>(group.path, ArchiveUse::Streams, entries);
    if (group.targets.size() < 2 * kEntriesPerRun || !EntriesApart(*group.archive)) {
        groups.push_back(std::move(group));
        return;
    }
    std::ranges::stable_sort(group.targets, {}, index);
    for (std::size_t from = 0; from < group.targets.size(); from += kEntriesPerRun) {
        const auto begin = group.targets.begin() + static_cast<std::ptrdiff_t>(from);
        const auto end = begin + static_cast<std::ptrdiff_t>(
                                     std::min(kEntriesPerRun, group.targets.size() - from));
        groups.push_back({group.path, {begin, end}, group.archive});
    }
}

// The files at `unread` in groups, an archive's entries in the groups of its first one; the
// groups in the order of their first target, an archive's runs in the order they stand.
std::vector<ReadGroup> GroupsOf(const std::vector<VerifyTarget>& targets,
                                const std::vector<std::size_t>& unread) {
    std::vector<ReadGroup> byArchive;
    std::map<std::string, std::size_t> archiveGroups;
    for (const std::size_t i : unread) {
        const VerifyTarget& target = targets[i];
        if (!target.entry) {
            byArchive.push_back({target.path, {i}, nullptr});
            continue;
        }
        const auto [found, added] = archiveGroups.try_emplace(target.path, byArchive.size());
        if (added)
            byArchive.push_back({target.path, {}, nullptr});
        byArchive[found->second].targets.push_back(i);
    }
    std::vector<ReadGroup> groups;
    for (ReadGroup& group : byArchive) {
        if (targets[group.targets.front()].entry)
            AddArchiveGroups(std::move(group), targets, groups);
        else
            groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace

unsigned DefaultVerifyThreads() {
    return std::clamp(UsableCpus(), 1u, kMostThreads);
}

std::string TargetPath(const VerifyTarget& target) {
    return target.entry ? target.path + "/" + target.entry->name : target.path;
}

std::string CachePath(const std::string& path) {
    return CachePaths().of(path);
}

namespace {

// Whether the path has a "." part or an empty one (a doubled "/" or one at the end).
bool HasNeedlessParts(std::string_view path) {
    for (std::size_t start = 0; start < path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if ((part.empty() && start > 0) || part == ".")
            return true;
        start = end + 1;
    }
    return path.ends_with('/');
}

// The path without its "." parts and empty ones. ".." stays: what it leads back to depends on
// the links on the way.
std::string WithoutNeedlessParts(std::string_view path) {
    if (!HasNeedlessParts(path))
        return std::string(path);
    std::string plain = path.starts_with('/') ? "/" : "";
    for (std::size_t start = 0; start < path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") {
            if (!plain.empty() && plain.back() != '/')
                plain += '/';
            plain += part;
        }
        start = end + 1;
    }
    return plain;
}

} // namespace

// The current folder is asked for once, at the first relative path, however many files follow.
std::string CachePaths::of(const std::string& path) {
    if (path.empty() || path.front() == '/')
        return WithoutNeedlessParts(path);
    if (!current_) {
        std::error_code noCurrentFolder;
        current_ = std::filesystem::current_path(noCurrentFolder).string();
    }
    if (current_->empty())
        return WithoutNeedlessParts(path);
    return WithoutNeedlessParts(*current_ + '/' + path);
}

namespace {

// Enough files that asking for their status on a thread of its own pays for the thread.
constexpr std::size_t kKeysPerThread = 4096;
constexpr unsigned kMostKeyThreads = 4;

// The key of each target's file. A status call is the system's work of finding the name in its
// folder and reading the inode, which threads do side by side: a long list is asked in a few
// runs at once, about a third of a cached run's time otherwise.
std::vector<std::optional<FileKey>> KeysOf(const std::vector<VerifyTarget>& targets) {
    std::vector<std::optional<FileKey>> keys(targets.size());
    const auto ask = [&](std::size_t begin, std::size_t end) {
        FileKeys files;
        for (std::size_t i = begin; i < end; ++i)
            keys[i] = files.of(targets[i].path);
    };
    const std::size_t runs = std::clamp<std::size_t>(targets.size() / kKeysPerThread, 1,
                                                     std::min(UsableCpus(), kMostKeyThreads));
    const std::size_t run = (targets.size() + runs - 1) / runs;
    std::vector<std::jthread> helpers;
    for (std::size_t r = 1; r < runs; ++r)
        helpers.emplace_back(ask, r * run, std::min((r + 1) * run, targets.size()));
    ask(0, std::min(run, targets.size()));
    return keys;
}

// The checks the cache holds for files unchanged since, asked for in one read.
void TakeKnownChecks(const std::vector<VerifyTarget>& targets, VerifyCache& cache,
                     std::vector<VerifyOutcome>& outcomes) {
    std::vector<std::pair<std::string, FileKey>> asked;
    std::vector<std::size_t> askedFor;
    asked.reserve(targets.size());
    askedFor.reserve(targets.size());
    CachePaths paths;
    const std::vector<std::optional<FileKey>> keys = KeysOf(targets);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const VerifyTarget& target = targets[i];
        const std::optional<FileKey>& key = keys[i];
        if (!key)
            continue;
        asked.emplace_back(paths.of(outcomes[i].path),
                           target.entry ? EntryKey(*key, *target.entry) : *key);
        askedFor.push_back(i);
    }
    cache.findAll(asked, [&](std::size_t place, DumpCheck check) {
        outcomes[askedFor[place]].check = std::move(check);
    });
}

// The last of the files the cache knew: the last index that is not among `unread`, which are
// in order.
std::size_t LastKnown(const std::vector<std::size_t>& unread, std::size_t count) {
    std::size_t last = count - 1;
    for (auto i = unread.rbegin(); i != unread.rend() && *i == last; ++i)
        --last;
    return last;
}

// Reads the files at `unread` through the folder reader, telling the progress in their order.
void ReadUnknownFiles(const std::vector<VerifyTarget>& targets,
                      const std::vector<std::size_t>& unread, const VerifyRun& run,
                      std::vector<VerifyOutcome>& outcomes) {
    const std::size_t count = outcomes.size();
    std::size_t done = count - unread.size();
    if (run.progress && done > 0)
        run.progress(done, count, LastKnown(unread, count));
    // A run the cache answered whole starts no reader and copies no target for one.
    if (unread.empty())
        return;
    const auto groups = std::make_shared<const std::vector<ReadGroup>>(GroupsOf(targets, unread));
    const auto shared = std::make_shared<const std::vector<VerifyTarget>>(targets);
    // A whole file keeps its thread busy on the disk from the start, so all of them start at
    // once.
    const std::size_t threads = std::max(run.threads, 1u);
    FolderReader<std::vector<Reading>> reader(
        groups->size(),
        [groups, shared, cancel = run.cancel](std::size_t index) {
            return ReadGroupOf((*groups)[index], *shared, cancel);
        },
        {}, {.firstThreads = threads, .maxThreads = threads});
    // Groups come in the order of their first target, so taking them as the targets ask for
    // them never waits for a later one, but for an archive's later runs.
    std::vector<std::optional<std::vector<Reading>>> read(groups->size());
    // Each target's group and place in it, and how many of each group's are still to be taken:
    // a group's readings go once all of them are.
    std::vector<std::pair<std::size_t, std::size_t>> placeOf(targets.size());
    std::vector<std::size_t> left(groups->size());
    for (std::size_t g = 0; g < groups->size(); ++g) {
        left[g] = (*groups)[g].targets.size();
        for (std::size_t k = 0; k < left[g]; ++k)
            placeOf[(*groups)[g].targets[k]] = {g, k};
    }
    std::size_t taken = 0;
    for (const std::size_t i : unread) {
        const auto [g, k] = placeOf[i];
        while (taken <= g)
            read[taken++] = reader.next();
        if (!read[g]) {
            outcomes[i].error = ECANCELED;
            continue;
        }
        Reading& reading = (*read[g])[k];
        outcomes[i].check = std::move(reading.check);
        outcomes[i].error = reading.error;
        if (--left[g] == 0)
            read[g].reset();
        if (run.progress && outcomes[i].error != ECANCELED)
            run.progress(++done, count, i);
    }
}

} // namespace

std::vector<VerifyOutcome> VerifyFiles(const std::vector<std::string>& paths,
                                       const VerifyRun& run) {
    std::vector<VerifyTarget> targets;
    for (const std::string& path : paths)
        targets.push_back({path, std::nullopt});
    return VerifyFiles(targets, run);
}

std::vector<VerifyOutcome> VerifyFiles(const std::vector<VerifyTarget>& targets,
                                       const VerifyRun& run) {
    std::vector<VerifyOutcome> outcomes(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        outcomes[i].path = TargetPath(targets[i]);
    if (run.cache)
        TakeKnownChecks(targets, *run.cache, outcomes);
    std::vector<std::size_t> unread;
    for (std::size_t i = 0; i < outcomes.size(); ++i)
        if (!outcomes[i].check)
            unread.push_back(i);
    ReadUnknownFiles(targets, unread, run, outcomes);
    if (run.cache) {
        std::vector<std::pair<std::string, DumpCheck>> fresh;
        CachePaths paths;
        for (const std::size_t i : unread) {
            if (outcomes[i].check)
                fresh.emplace_back(paths.of(outcomes[i].path), *outcomes[i].check);
        }
        run.cache->store(fresh);
    }
    return outcomes;
}

} // namespace cartolux
