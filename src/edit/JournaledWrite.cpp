#include "edit/JournaledWrite.h"

#include "edit/ChangeJournal.h"
#include "edit/ChangedFile.h"
#include "edit/RacedWrite.h"
#include "header/WritableRomFile.h"

#include <algorithm>
#include <cerrno>
#include <optional>

namespace cartolux {

namespace {

constexpr const char* kChangedMeanwhile = "it changed while being written";

// Puts `bytes` back where a write failed part way, on the same file.
void PutBack(const std::string& path, const WritableRomFile& rom, std::uint64_t offset,
             std::span<const std::uint8_t> bytes) {
    // Opens the path again under the same identity and with the same writer. The whole block is
    // written, since it is not known here how much of the new one arrived.
    WritableRomFile(path, rom.identity(), rom.writer()).write(offset, bytes);
}

std::span<const std::uint8_t> Between(std::span<const std::uint8_t> bytes, std::size_t from,
                                      std::size_t to) {
    return bytes.subspan(from, to - from);
}

} // namespace

ChangeOutcome WriteJournaled(const std::string& path, WritableRomFile& rom, std::uint64_t offset,
                             std::span<const std::uint8_t> before,
                             std::span<const std::uint8_t> after,
                             const ChangeConfirmation& confirm) {
    if (confirm && !confirm({rom, offset, after}))
        return Declined();
    // Only the bytes that change are kept and written; a file that holds them already is left
    // untouched.
    const auto first = std::mismatch(before.begin(), before.end(), after.begin()).first;
    if (first == before.end())
        return rom.close() ? std::nullopt : ChangeOutcome(WriteFailure(path, rom.error()));
    const auto last = std::mismatch(before.rbegin(), before.rend(), after.rbegin()).first;
    const auto from = static_cast<std::size_t>(first - before.begin());
    const std::size_t to = before.size() - static_cast<std::size_t>(last - before.rbegin());
    const std::uint64_t at = offset + from;
    const std::span<const std::uint8_t> old = Between(before, from, to);
    const std::span<const std::uint8_t> changed = Between(after, from, to);
    const WrittenPlace place(rom, at, changed.size());
    const std::optional<std::string> sha1 = ChangedContentsSha1({rom, at, changed});
    if (!sha1)
        return WriteFailure(path, rom.error() ? rom.error() : ENOMEM);

    RecordedChange change;
    change.identity = rom.identity();
    change.path = path;
    change.offset = at;
    change.before.assign(old.begin(), old.end());
    change.after.assign(changed.begin(), changed.end());
    change.sha1 = *sha1;
    ChangeJournal journal;
    const std::optional<std::int64_t> id = journal.record(change);
    if (!id)
        return Refusal(path, *journal.problem());
    const std::int64_t ids[] = {*id};
    // Keeping the change takes a while; another program may have written the file meanwhile.
    if (rom.keyNow() != rom.openedKey() || !place.unchanged(rom)) {
        journal.drop(ids);
        return rom.error() ? WriteFailure(path, rom.error()) : Refusal(path, kChangedMeanwhile);
    }
    if (!rom.write(at, changed)) {
        const int error = rom.error();
        PutBack(path, rom, at, old);
        journal.drop(ids);
        return WriteFailure(path, error);
    }
    // Or in the moment before the write: then the file is not what was kept.
    if (!IsExactly(rom, *sha1)) {
        place.putBackIfAlone(rom, changed, old);
        journal.drop(ids);
        return rom.error() ? WriteFailure(path, rom.error()) : Refusal(path, kChangedMeanwhile);
    }
    // The bytes may have reached the file all the same: the record stays, and an undo finds out.
    if (!rom.close())
        return WriteFailure(path, rom.error());
    return std::nullopt;
}

} // namespace cartolux
