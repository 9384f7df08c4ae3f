/*
 * Checks dumps that sit inside an archive, decompressing each wanted entry in one forward pass.
 * The entries are put into archive order and walked with a borrowed handle, which is swapped for
 * another when it cannot move forward to the next one. For each entry the header is read from its
 * first bytes, and the digest is then fed those same bytes followed by the rest of the stream.
 * Each entry fills its own outcome, so a failure or a cancel shows up per entry instead of ending
 * the walk.
 */
#include "verify/ArchivedDumpCheck.h"

#include "archive/ArchiveEntrySource.h"
#include "archive/ArchiveHandle.h"
#include "archive/ArchiveHandles.h"
#include "verify/ChunkSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <numeric>

namespace cartolux {

namespace {

// The entry's data from its start, as the digest reads a file: first the bytes the header
// reading decompressed, then the rest from the archive.
class EntryChunks final : public ChunkSource {
public:
    EntryChunks(ArchiveHandle& archive, const EntryStartSource& start)
        : archive_(archive)
        , start_(start) {}
    // One chunk may hold bytes of both kinds: with 100 replayed bytes left and a buffer of 4096,
    // 100 are copied and up to 3996 are read in behind them.
    [[nodiscard]] ChunkRead next(std::span<std::uint8_t> buffer) override {
        const std::span<const std::uint8_t> started = start_.decompressed();
        std::size_t done = 0;
        if (replayed_ < started.size()) {
            done = std::min(buffer.size(), started.size() - replayed_);
            std::memcpy(buffer.data(), started.data() + replayed_, done);
            replayed_ += done;
        }
        // A single read may give less than was asked for, so reading goes on until the buffer is
        // full, the data ends or the archive reports an error.
        while (done < buffer.size() && archive_.error() == 0) {
            const std::size_t got = archive_.read(buffer.subspan(done));
            if (got == 0)
                break;
            done += got;
        }
        return {done, archive_.error()};
    }

private:
    ArchiveHandle& archive_;
    const EntryStartSource& start_;
    std::size_t replayed_ = 0;
};

std::optional<DumpCheck> Failed(int& error, int code) {
    error = code;
    return std::nullopt;
}

// Checks the entry, walking the archive forward to it.
std::optional<DumpCheck> CheckEntry(ArchiveHandle& archive, const FileKey& archiveKey,
                                    const ArchiveEntry& entry, int& error) {
    // Refused by the claimed size alone, before any seeking or decompressing.
    if (entry.size > kLargestArchivedRom)
        return Failed(error, EFBIG);
    if (!archive.seek(entry))
        return Failed(error, archive.error());
    EntryStartSource header(archive);
    EntryChunks stream(archive, header);
    int streamError = 0;
    std::optional<DumpCheck> check =
        CheckDump(header, stream, EntryKey(archiveKey, entry), streamError);
    // A failed header read is reported first, ahead of whatever the digest made of the same
    // stream.
    if (header.error() != 0)
        return Failed(error, header.error());
    // An entry longer or shorter than it claims (EIO from the digest) is as damaged as one
    // whose CRC32 does not fit.
    if (!check)
        return Failed(error, streamError == EIO ? EBADMSG : streamError);
    return check;
}

} // namespace

FileKey EntryKey(const FileKey& archive, const ArchiveEntry& entry) {
    return {entry.size, archive.modifiedNs, archive.inode, archive.changedNs};
}

std::optional<DumpCheck> CheckArchivedDump(const std::string& archivePath,
                                           const ArchiveEntry& entry, int& error) {
    // One entry in gives one outcome back, so front() exists.
    std::vector<ArchivedDumpOutcome> outcomes = CheckArchivedDumps(archivePath, {entry});
    error = outcomes.front().error;
    return std::move(outcomes.front().check);
}

std::vector<ArchivedDumpOutcome> CheckArchivedDumps(const std::string& archivePath,
                                                    const std::vector<ArchiveEntry>& entries,
                                                    const std::atomic<bool>* cancel) {
    ArchiveHandles handles(archivePath, ArchiveUse::Streams, entries.size());
    return CheckArchivedDumps(handles, entries, cancel);
}

std::vector<ArchivedDumpOutcome> CheckArchivedDumps(ArchiveHandles& handles,
                                                    const std::vector<ArchiveEntry>& entries,
                                                    const std::atomic<bool>* cancel) {
    std::vector<ArchivedDumpOutcome> outcomes(entries.size());
    // Positions are sorted, not the entries, so each outcome lands in the caller's order: entries
    // with indexes 7, 2 and 5 are walked as positions 1, 2, 0.
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, {}, [&](std::size_t i) { return entries[i].index; });
    std::unique_ptr<ArchiveHandle> archive;
    for (const std::size_t i : order) {
        ArchivedDumpOutcome& outcome = outcomes[i];
        // The loop goes on after a cancel so that the entries left are marked too.
        if (cancel && cancel->load()) {
            outcome.error = ECANCELED;
            continue;
        }
        if (!handles.key()) {
            outcome.error = ENOENT;
            continue;
        }
        // After a failure, or for an entry named twice, another handle walks on to it.
        if (!archive || !archive->ahead(entries[i])) {
            // On the first turn this passes an empty pointer, as no handle has been taken yet.
            handles.giveBack(std::move(archive));
            archive = handles.take(entries[i]);
        }
        outcome.check = CheckEntry(*archive, *handles.key(), entries[i], outcome.error);
    }
    handles.giveBack(std::move(archive));
    return outcomes;
}

} // namespace cartolux
