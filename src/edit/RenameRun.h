#pragma once

#include "edit/DatRename.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cartolux {

class VerifyCache;

struct RenameRunOptions {
    // Where the renamed files' hashes are known: they go to the new names with them.
    VerifyCache* cache = nullptr;
    // Told before each file is renamed, once its batch is kept: done of all.
    std::function<void(std::size_t done, std::size_t count)> progress;
    // Asked before each file: true leaves it and those after it under their names, refused
    // ("cannot rename: Operation canceled"); what was renamed stays renamed, and undoable.
    std::function<bool()> cancelled;
};

// Renames the files of the steps that rename, each with its companions, as one run of the
// change journal in which each file and its companions are one change: each batch of steps is
// kept before any of it is renamed and settled after, so a kill leaves every file under its old
// name or its new one and the journal right about which. A file that cannot be renamed (its
// name taken since, replaced since) becomes Refused, "cannot rename: REASON"; a companion whose
// name is taken stays, and says why in its `problem` (the file still goes). Nothing when the
// journal kept the run, else why not, and then no file is renamed.
[[nodiscard]] std::optional<std::string> RenameJournaled(std::vector<RenameStep>& steps,
                                                         const RenameRunOptions& options = {});

} // namespace cartolux
