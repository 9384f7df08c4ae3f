#include "archive/ArchiveListing.h"

#include "archive/ArchiveEntrySource.h"
#include "archive/ArchiveHandle.h"
#include "archive/ArchiveHeaderCache.h"
#include "common/RomPatterns.h"
#include "common/UsableCpus.h"

#include <algorithm>
#include <archive_entry.h>
#include <atomic>
#include <thread>
#include <utility>

namespace cartolux {

namespace {

// Keeps what the reads of an entry's start asked for, as the cache holds it.
class RecordedSource final : public ByteSource {
public:
    explicit RecordedSource(EntryStartSource& start)
        : start_(start) {}
    void read(std::uint64_t offset, std::span<std::uint8_t> out) override {
        start_.read(offset, out);
        recorded.add(offset, out);
    }
    CachedEntryBytes recorded;

private:
    EntryStartSource& start_;
};

struct Listing {
    std::vector<ArchiveEntry> entries;
    bool namesConverted = true;
    // What the start reads read of each entry, as far as they went; nothing for an entry
    // whose start was not read.
    std::vector<std::optional<CachedEntryBytes>> starts;
    int error = 0;             // the archive could not be read
    bool entriesApart = false; // a zip: its starts can be read apart from the listing
};

// Reads the start of the entry the archive stands at; nothing, the archive having failed,
// when its data is damaged.
std::optional<CachedEntryBytes> ReadStart(ArchiveHandle& archive, const EntryStartRead& read) {
    EntryStartSource start(archive);
    RecordedSource recorded(start);
    read(recorded, start.length());
    if (start.error() != 0)
        return std::nullopt;
    recorded.recorded.length = start.length();
    return std::move(recorded.recorded);
}

bool StartReadable(archive_entry* entry) {
    return !archive_entry_is_encrypted(entry) && EntrySize(entry) <= kLargestArchivedRom;
}

// A zip's first entries are read in the listing's own walk, so a zip of a few ROMs is opened
// once; the starts of the rest are read by threads that each walk the zip with a handle of
// their own.
constexpr std::size_t kStartsInWalk = 16;
// Enough entries that a thread of its own pays for its handle and for walking over the others.
constexpr std::size_t kEntriesPerThread = 192;
// What a thread takes at a time, in the zip's order: the threads end together even on a busy
// machine, where some get far less time than others.
constexpr std::size_t kEntriesPerTake = 32;
constexpr unsigned kMostThreads = 8;
// Each walk holds the library's own record of every entry, some 200 bytes each: the threads
// together hold no more than this many.
constexpr std::size_t kMostEntriesHeld = 200'000;

// One walk over the archive's entries, reading each ROM entry's start with `read`, if any,
// until one fails. In a zip only the first few are read in the walk; ReadStartsApart reads the
// others.
Listing ListArchive(const std::string& path, const EntryStartRead& read, FileChoice choice) {
    ArchiveHandle archive(path);
    Listing listing;
    while (archive_entry* entry = archive.next()) {
        listing.entriesApart = archive.entriesApart();
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        const std::optional<std::string> name = EntryName(entry);
        if (name && !IsChosenName(*name, choice))
            continue;
        listing.namesConverted = listing.namesConverted && name.has_value();
        const bool inWalk = read && listing.starts.size() == listing.entries.size() &&
                            (!listing.entriesApart || listing.starts.size() < kStartsInWalk);
        listing.entries.push_back({name.value_or(UnreadableEntryName(archive.index())),
                                   EntrySize(entry), archive.index()});
        if (inWalk)
            listing.starts.push_back(StartReadable(entry) ? ReadStart(archive, read)
                                                          : std::nullopt);
    }
    listing.error = archive.error();
    return listing;
}

// Reads the starts of entries [begin, end) walking on with `archive`, afresh after a failure or
// where it has passed them.
void ReadStartsOf(const std::string& path, const std::vector<ArchiveEntry>& entries,
                  std::size_t begin, std::size_t end, const EntryStartRead& read,
                  std::vector<std::optional<CachedEntryBytes>>& starts,
                  std::optional<ArchiveHandle>& archive) {
    for (std::size_t i = begin; i < end; ++i) {
        if (entries[i].size > kLargestArchivedRom)
            continue;
        if (!archive || !archive->ahead(entries[i]))
            archive.emplace(path);
        if (archive->seek(entries[i]))
            starts[i] = ReadStart(*archive, read);
    }
}

// A zip's entries are reached apart from each other, so the starts of a zip of many ROMs not
// yet read are read by several threads, each taking the next run of them in order and walking
// on to it.
void ReadStartsApart(const std::string& path, const std::vector<ArchiveEntry>& entries,
                     const EntryStartRead& read,
                     std::vector<std::optional<CachedEntryBytes>>& starts) {
    const std::size_t from = starts.size();
    const std::size_t count = entries.size() - from;
    starts.resize(entries.size());
    const std::size_t most = std::min<std::size_t>(
        std::clamp(UsableCpus(), 1u, kMostThreads),
        std::max<std::size_t>(kMostEntriesHeld / std::max<std::size_t>(entries.size(), 1), 1));
    const std::size_t threads = std::clamp<std::size_t>(count / kEntriesPerThread, 1, most);
    std::atomic<std::size_t> taken{0};
    const auto work = [&] {
        std::optional<ArchiveHandle> archive;
        for (std::size_t take = 0; (take = taken.fetch_add(1)) * kEntriesPerTake < count;) {
            const std::size_t begin = from + take * kEntriesPerTake;
            ReadStartsOf(path, entries, begin, std::min(begin + kEntriesPerTake, entries.size()),
                         read, starts, archive);
        }
    };
    std::vector<std::jthread> helpers;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
}

// A damaged entry fails the reading of its own start later, as a damaged loose file fails,
// not the listing: the archive is listed again without reading any start, and the starts read
// before the damaged one are kept; a zip's others are read apart.
Listing ListAndRead(const std::string& path, const EntryStartRead& read, FileChoice choice) {
    Listing listing = ListArchive(path, read, choice);
    if (listing.error != 0 && !listing.starts.empty()) {
        Listing plain = ListArchive(path, {}, choice);
        plain.starts = std::move(listing.starts);
        plain.starts.resize(std::min(plain.starts.size(), plain.entries.size()));
        listing = std::move(plain);
    }
    if (read && listing.error == 0 && listing.entriesApart &&
        listing.starts.size() < listing.entries.size())
        ReadStartsApart(path, listing.entries, read, listing.starts);
    return listing;
}

} // namespace

std::optional<std::vector<ArchiveEntry>> ListRomEntries(const std::string& path, int& error,
                                                        FileChoice choice) {
    Listing listing = ListArchive(path, {}, choice);
    if (listing.error != 0) {
        error = listing.error;
        return std::nullopt;
    }
    return std::move(listing.entries);
}

namespace {

bool StartsKnown(ArchiveHeaderCache& cache, const ArchiveFile& file,
                 const std::vector<ArchiveEntry>& entries) {
    for (const ArchiveEntry& entry : entries)
        if (!cache.find({file.absolutePath, file.key, entry.index, entry.name}))
            return false;
    return true;
}

// Handed over a batch at a time, each start freed as it goes: a zip of 100,000 ROMs never
// holds its starts twice.
void KeepStarts(ArchiveHeaderCache& cache, const ArchiveFile& file, Listing& listing) {
    constexpr std::size_t kBatch = 1024;
    std::vector<std::pair<ArchiveEntryKey, CachedEntryBytes>> read;
    for (std::size_t i = 0; i < listing.starts.size(); ++i) {
        const ArchiveEntry& entry = listing.entries[i];
        if (listing.starts[i])
            read.emplace_back(ArchiveEntryKey{file.absolutePath, file.key, entry.index, entry.name},
                              std::move(*listing.starts[i]));
        listing.starts[i].reset();
        if (read.size() == kBatch || i + 1 == listing.starts.size())
            cache.keepFoundNow(std::exchange(read, {}));
    }
    listing.starts.clear();
}

} // namespace

std::optional<std::vector<ArchiveEntry>> ListRomEntries(const std::string& path, int& error,
                                                        ArchiveHeaderCache& cache,
                                                        const EntryStartRead& startRead,
                                                        FileChoice choice) {
    const std::optional<ArchiveFile> file = QueryArchiveFile(path);
    if (file)
        if (std::optional<std::vector<ArchiveEntry>> known = cache.findEntries(*file, choice))
            if (!startRead || StartsKnown(cache, *file, *known))
                return known;
    Listing listing = ListAndRead(path, startRead, choice);
    if (listing.error != 0) {
        error = listing.error;
        return std::nullopt;
    }
    if (file) {
        KeepStarts(cache, *file, listing);
        // A listing with a stand-in name is read afresh each time, in case a later reading
        // does better.
        if (listing.namesConverted)
            cache.keepEntries(*file, listing.entries, choice);
    }
    return std::move(listing.entries);
}

} // namespace cartolux
