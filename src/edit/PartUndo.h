#pragma once

#include "edit/ChangeJournal.h"
#include "edit/FileChange.h"
#include "verify/VerifyCache.h"

#include <string>

namespace cartolux {

// What taking back one part of a change came to.
struct PartUndo {
    enum class State {
        Undone,    // the file is as before the part
        NeverMade, // it was already: the part never happened, or was taken back before
        Kept,      // a folder of the run that holds other files now stays
        Refused,   // changed since, or its old name is taken: `problem` says why
        Failed,    // the system failed to put it back: `problem` says why
    };
    State state = State::Undone;
    ChangeProblem problem;
    // A file renamed back, for the verification cache to follow (absolute paths).
    std::optional<CacheCarry> renamed;
};

// Takes back one part, only while its file is exactly as the part left it, and tells what the
// file is now: bytes are written back only while the whole file is the image the change made,
// checked again through the same descriptor right before the write, and after it the file must
// be exactly the image before the change ("changed while undoing; not undone" otherwise, and
// what was there is put back); a moved file is named as it was, never over another file; a new
// file is removed while it holds what was written; a folder made for the run goes when empty.
// `path` is where the file is now (a moved file may have been renamed by hand since); `write`
// stands for pwrite, for tests.
[[nodiscard]] PartUndo TakeBackPart(const RecordedChange& part, const std::string& path,
                                    const PositionalWrite& write = {});

} // namespace cartolux
