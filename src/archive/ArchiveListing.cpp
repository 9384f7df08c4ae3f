#include "archive/ArchiveListing.h"

#include "archive/ArchiveEntrySource.h"
#include "archive/ArchiveHandle.h"
#include "archive/ArchiveHeaderCache.h"
#include "common/RomPatterns.h"

#include <algorithm>
#include <archive_entry.h>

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
    int error = 0; // the archive could not be read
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

// One walk over the archive's entries, reading each ROM entry's start with `read`, if any,
// until one fails.
Listing ListArchive(const std::string& path, const EntryStartRead& read) {
    ArchiveHandle archive(path);
    Listing listing;
    while (archive_entry* entry = archive.next()) {
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        const std::optional<std::string> name = EntryName(entry);
        if (name && !MatchesRomPattern(*name))
            continue;
        listing.namesConverted = listing.namesConverted && name.has_value();
        listing.entries.push_back({name.value_or(UnreadableEntryName(archive.index())),
                                   EntrySize(entry), archive.index()});
        if (read)
            listing.starts.push_back(StartReadable(entry) ? ReadStart(archive, read)
                                                          : std::nullopt);
    }
    listing.error = archive.error();
    return listing;
}

// A damaged entry fails the reading of its own start later, as a damaged loose file fails,
// not the listing: the archive is listed again without reading any start, and the starts read
// before the damaged one are kept.
Listing ListAndRead(const std::string& path, const EntryStartRead& read) {
    Listing listing = ListArchive(path, read);
    if (listing.error == 0 || listing.starts.empty())
        return listing;
    Listing plain = ListArchive(path, {});
    plain.starts = std::move(listing.starts);
    plain.starts.resize(std::min(plain.starts.size(), plain.entries.size()));
    return plain;
}

} // namespace

std::optional<std::vector<ArchiveEntry>> ListRomEntries(const std::string& path, int& error) {
    Listing listing = ListArchive(path, {});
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

void KeepStarts(ArchiveHeaderCache& cache, const ArchiveFile& file, const Listing& listing) {
    std::vector<std::pair<ArchiveEntryKey, CachedEntryBytes>> read;
    for (std::size_t i = 0; i < listing.starts.size(); ++i) {
        const ArchiveEntry& entry = listing.entries[i];
        if (listing.starts[i])
            read.emplace_back(ArchiveEntryKey{file.absolutePath, file.key, entry.index, entry.name},
                              *listing.starts[i]);
    }
    cache.keepFoundNow(std::move(read));
}

} // namespace

std::optional<std::vector<ArchiveEntry>> ListRomEntries(const std::string& path, int& error,
                                                        ArchiveHeaderCache& cache,
                                                        const EntryStartRead& startRead) {
    const std::optional<ArchiveFile> file = QueryArchiveFile(path);
    if (file)
        if (std::optional<std::vector<ArchiveEntry>> known = cache.findEntries(*file))
            if (!startRead || StartsKnown(cache, *file, *known))
                return known;
    Listing listing = ListAndRead(path, startRead);
    if (listing.error != 0) {
        error = listing.error;
        return std::nullopt;
    }
    if (file) {
        KeepStarts(cache, *file, listing);
        // A listing with a stand-in name is read afresh each time, in case a later reading
        // does better.
        if (listing.namesConverted)
            cache.keepEntries(*file, listing.entries);
    }
    return std::move(listing.entries);
}

} // namespace cartolux
