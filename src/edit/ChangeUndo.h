#pragma once

#include "edit/FileChange.h"

#include <string>

namespace cartolux {

// Takes back the file's last change of the journal, only while the file is exactly as that
// change left it; the record then goes, so the next undo takes back the change before.
// Refuses with "PATH: no change to undo" or "PATH: changed since; not undone", writing nothing.
// A rename is taken back by naming the file as it was, unless another file has that name now.
ChangeOutcome UndoLastChange(const std::string& path);

} // namespace cartolux
