#pragma once

#include "edit/ChangeJournal.h"
#include "edit/FileChange.h"
#include "verify/VerifyCache.h"

#include <string>
#include <vector>

namespace cartolux {

// One part of a change taken back: bytes written back into `path`, a file named `backTo` again
// (a move or a rename), a new file at `path` removed, or a folder of a run removed.
struct UndonePart {
    ChangeKind kind = ChangeKind::Bytes;
    std::string path;
    std::string backTo;
};

// What an undo did: the parts taken back, newest first, and those refused, each with why.
struct UndoResult {
    std::vector<UndonePart> undone;
    std::vector<ChangeProblem> problems;
    bool wholeRun = false; // a run was taken back, not one file's change
    // The files named back, for the verification cache to follow them (VerifyCache::carry).
    std::vector<CacheCarry> renamed;
};

// Takes back the file's last change in the journal, with every part of it (a ROM's companions
// renamed with it; every file of a run that is undone as one change), only while each file is
// exactly as that change left it; the records then go, so the next undo takes back the change
// before. A change that never reached the file, or was already taken back (a kill or a failed
// sync between the file and the journal), is dropped and the one before is taken back instead.
// Refuses with "PATH: no change to undo", "PATH: changed since; not undone", "PATH: OLD is
// taken; not undone"; what it says is what the files are. `write` stands for pwrite, for tests.
[[nodiscard]] UndoResult TakeBackLastChange(const std::string& path,
                                            const PositionalWrite& write = {});

// The same for the latest run of the journal, every part of it: moved files go back, new files
// still as written are removed, cleaned files come back, and each file changed since is refused
// on its own. "no run to undo" when there is none.
[[nodiscard]] UndoResult TakeBackLastRun();

// TakeBackLastChange for one file: nothing when every part was taken back, else the first
// problem.
[[nodiscard]] ChangeOutcome UndoLastChange(const std::string& path,
                                           const PositionalWrite& write = {});

} // namespace cartolux
