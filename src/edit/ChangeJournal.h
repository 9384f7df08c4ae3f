#pragma once

#include "common/FileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct sqlite3;

namespace cartolux {

// What a part of a change did to the file system.
enum class ChangeKind {
    Bytes,      // bytes written over others in place
    Moved,      // a file renamed or moved from `renamedFrom` to `path`
    Written,    // a new file written at `path`
    Cleaned,    // a file moved from `renamedFrom` into a backup folder at `path`
    FolderMade, // a folder made at `path`, for the files of a run
};

// One part of a change the program made: which file, where it is, and what was done to it. A
// change of bytes keeps where they were, the bytes that were there and those written over them,
// and the SHA-1 of the whole file once changed; a move its old path (and, made by a copy, the
// file's SHA-1); a new file its SHA-1.
struct RecordedChange {
    std::int64_t id = 0;   // given by the journal
    FileIdentity identity; // of the file at `path` once changed
    std::string path;      // as it was named, for the user
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> after;
    std::string sha1; // in hex
    std::string renamedFrom;
    ChangeKind kind = ChangeKind::Bytes;
    // The change it is a part of (the id of its first part): a ROM's rename and its companions'
    // are one change. Given by the journal.
    std::int64_t change = 0;
    std::int64_t run = 0; // the run it belongs to; 0 for none
    // Kept before it is made and not yet known to be made: a kill may have come between.
    bool planned = false;
};

// A part of a run to record: joined to the change of the part before it, or a change of its
// own.
struct PlannedPart {
    RecordedChange part;
    bool withPrevious = false;
};

// How a run is taken back: as one change whichever of its files is undone, or each change of it
// on its own (a batch of renames), all of them only when the whole run is taken back.
enum class RunUndo { AsOneChange, ChangeByChange };

// The journal keeps the latest changes, of every file, up to this many; a run counts as one.
inline constexpr std::size_t kJournalCapacity = 1000;

// $XDG_DATA_HOME/cartolux/changes.sqlite; "" when there is no home.
[[nodiscard]] std::string ChangeJournalFile();

// The changes Cartolux made to the user's files, so that each can be taken back: one SQLite
// file, marked as ours and never opened through a link, shared with the command line. Opening it
// first finishes or drops what a killed run of ours left planned. A journal of ours found
// damaged is kept beside under another name and a new one begun, which is told once.
class ChangeJournal final {
public:
    explicit ChangeJournal(const std::string& file = ChangeJournalFile());
    ~ChangeJournal();
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    // Why the journal cannot be used, naming its file; nothing when it can.
    [[nodiscard]] const std::optional<std::string>& problem() const { return problem_; }

    // Keeps the change, and drops the oldest beyond the capacity, in one transaction: its id,
    // or nothing when it could not be kept (problem() then says why).
    [[nodiscard]] std::optional<std::int64_t> record(const RecordedChange& change);

    // Keeps the parts of a run, in one transaction with the run itself when `run` is 0 (which
    // then gets its id): their ids in order, or nothing (problem() says why).
    [[nodiscard]] std::optional<std::vector<std::int64_t>>
    recordRun(std::span<const PlannedPart> parts, std::int64_t& run, RunUndo undo);

    // Marks the parts made, and drops those that were not, in one transaction.
    [[nodiscard]] bool settle(std::span<const std::int64_t> made,
                              std::span<const std::int64_t> notMade);

    // The latest change kept for the file.
    [[nodiscard]] std::optional<RecordedChange> last(const FileIdentity& identity);
    // The parts of one change, or of one run, in the order they were kept.
    [[nodiscard]] std::vector<RecordedChange> partsOf(std::int64_t change);
    [[nodiscard]] std::vector<RecordedChange> partsOfRun(std::int64_t run);
    // The latest run kept (a run killed before it made anything too), and how it is taken
    // back.
    [[nodiscard]] std::optional<std::int64_t> lastRun();
    [[nodiscard]] RunUndo undoOf(std::int64_t run);

    // Drops the parts, once taken back or found never made, in one transaction, and the runs
    // left with none.
    bool drop(std::span<const std::int64_t> ids);
    // Drops a run that has no parts.
    bool dropRun(std::int64_t run);

    // Every change kept, counting a run once.
    [[nodiscard]] std::size_t size();

private:
    void open();
    bool openFile();
    bool readySchema();
    void setAsideDamaged();
    void finishInterrupted();
    // Runs one use of the database; a damaged journal is set aside and the use tried once more
    // on the new one.
    int use(const std::function<int()>& work);
    void fail(const std::string& reason);

    std::string file_;
    sqlite3* db_ = nullptr;
    std::optional<std::string> problem_;
};

// Opens the journal, which finishes what killed runs left half-done, as a rename that left a
// file under both its names: done before a folder is read, so that nothing sees it twice.
void FinishInterruptedChanges();

} // namespace cartolux
