/*
 * Replaces a block of an open ROM so that the change can be undone. The order matters:
 * confirmation, then the digest and the journal record, then the write, then the close. A step
 * that fails before the write leaves the file untouched, and a failed write restores the old block
 * and forgets the record.
 */
#include "edit/JournaledWrite.h"

#include "edit/ChangeJournal.h"
#include "edit/ChangedFile.h"
#include "header/WritableRomFile.h"

#include <algorithm>
#include <cerrno>
#include <optional>

namespace cartolux {

namespace {

// Puts `bytes` back where a write failed part way, on the same file.
void PutBack(const std::string& path, const WritableRomFile& rom, std::uint64_t offset,
             std::span<const std::uint8_t> bytes) {
    // Opens the path again under the same identity and with the same writer. The whole block is
    // written, since it is not known here how much of the new one arrived.
    WritableRomFile(path, rom.identity(), rom.writer()).write(offset, bytes);
}

} // namespace

ChangeOutcome WriteJournaled(const std::string& path, WritableRomFile& rom, std::uint64_t offset,
                             std::span<const std::uint8_t> before,
                             std::span<const std::uint8_t> after,
                             const ChangeConfirmation& confirm) {
    // Asked even when both blocks are equal. The two must have the same length, as the comparisons
    // below walk after by the length of before.
    if (confirm && !confirm({rom, offset, after}))
        return ChangeProblem{ChangeProblem::Kind::Declined, ""};
    // Only the bytes that change are kept; rewriting equal bytes needs no record.
    const auto first = std::mismatch(before.begin(), before.end(), after.begin()).first;
    std::optional<ChangeJournal> journal;
    std::int64_t id = 0;
    if (first != before.end()) {
        // Compares from the back. For 1 2 3 4 5 becoming 1 9 3 8 5, first is at index 1 and last
        // one step from the end, so from is 1, to is 4, and 2 3 4 is kept, with the unchanged 3
        // inside.
        const auto last = std::mismatch(before.rbegin(), before.rend(), after.rbegin()).first;
        const std::size_t from = static_cast<std::size_t>(first - before.begin());
        const std::size_t to = before.size() - static_cast<std::size_t>(last - before.rbegin());
        const std::optional<std::string> sha1 = ChangedContentsSha1({rom, offset, after});
        // ENOMEM stands in when the ROM reports no error, as WriteFailure needs a code that names
        // a failure.
        if (!sha1)
            return WriteFailure(path, rom.error() ? rom.error() : ENOMEM);
        journal.emplace();
        const std::optional<std::int64_t> recorded =
            journal->record({0,
                             rom.identity(),
                             path,
                             offset + from,
                             {before.begin() + from, before.begin() + to},
                             {after.begin() + from, after.begin() + to},
                             *sha1,
                             {}});
        if (!recorded)
            return Refusal(path, *journal->problem());
        id = *recorded;
    }
    // Writes the full block, not just the recorded range.
    if (!rom.write(offset, after)) {
        const int error = rom.error();
        PutBack(path, rom, offset, before);
        if (journal)
            journal->forget(id);
        return WriteFailure(path, error);
    }
    // The bytes may have reached the file all the same: the record stays, and an undo finds out.
    if (!rom.close())
        return WriteFailure(path, rom.error());
    return std::nullopt;
}

} // namespace cartolux
