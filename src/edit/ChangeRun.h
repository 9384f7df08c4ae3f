#pragma once

#include "edit/ChangeJournal.h"
#include "edit/RunLock.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cartolux {

// One file operation of a run, as it is kept before it is made.
struct RunStep {
    ChangeKind kind = ChangeKind::Moved; // Moved, Written, Cleaned or FolderMade
    std::string from;                    // Moved and Cleaned: where the file was
    std::string path; // where it is once made: the destination, the new file, the folder
    // Of the file at `path` once made: a renamed file's own; a copied or new file's, whose
    // temporary has its inode before it is linked in. None for a folder.
    FileIdentity identity;
    // Written, and Moved or Cleaned by a copy (across file systems): the file's SHA-1, in hex.
    // Empty for a rename, which keeps the file itself.
    std::string sha1;
    bool withPrevious = false; // part of the change of the step before, as a ROM's companion
};

// Many file operations kept in the change journal as one run, so that `undo --last-run` (and,
// for a run undone as one change, an undo of any of its files) takes them all back. Steps are
// kept in batches: each batch is planned in one transaction before any of its steps is made,
// and settled in one after, so a kill at any moment leaves every file in its old or its new
// place and the journal able to tell which (the next use of the journal finishes or drops what
// a killed run left planned). While the object lives, the run counts as going.
//
//     ChangeRun run(RunUndo::AsOneChange);
//     if (run.problem()) ... nothing may be done
//     const auto ids = run.plan(batch);        // before any step of the batch is made
//     ... make each step, noting which were made ...
//     run.settle(made, notMade);               // after them
class ChangeRun final {
public:
    explicit ChangeRun(RunUndo undo, const std::string& journalFile = ChangeJournalFile());

    // Why the run cannot be kept, naming the journal; nothing when it can.
    [[nodiscard]] const std::optional<std::string>& problem() const { return journal_.problem(); }

    // Keeps the steps as planned, in one transaction: their ids in order, or nothing when the
    // journal cannot keep them (problem() says why), and then none of them may be made.
    [[nodiscard]] std::optional<std::vector<std::int64_t>> plan(std::span<const RunStep> steps);

    // Marks the steps made and drops those that were not, in one transaction. Should it fail,
    // the next use of the journal tells them apart by the files.
    bool settle(std::span<const std::int64_t> made, std::span<const std::int64_t> notMade);

    // The run's id in the journal; 0 until the first plan.
    [[nodiscard]] std::int64_t id() const { return run_; }

private:
    ChangeJournal journal_;
    RunLock going_;
    RunUndo undo_;
    std::int64_t run_ = 0;
};

} // namespace cartolux
