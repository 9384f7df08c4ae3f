#pragma once

#include "organize/SetPlan.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cartolux {

// One change a run makes to the user's files, as the journal keeps it so the run can be taken
// back as one.
struct SetOperation {
    enum class Kind {
        Created, // a new file written from `from` (a zip from several), which stay
        Moved,   // `from` renamed or copied to `to`, then removed
        Linked,  // `to` a hard or symbolic link to `from`
        Cleaned, // `from`, a file the set did not need, moved to the backup as `to`
    };
    Kind kind = Kind::Created;
    std::vector<std::string> from;
    std::string to;
    std::vector<std::string> removed; // sources a new file took the place of (a zip of moves)
};

// Where a run keeps its changes: each batch recorded before the first of its changes is made,
// and marked once they are made, so that after a kill at any point the journal knows
// what may have been done, and every file is in its old or its new place.
class SetJournal {
public:
    virtual ~SetJournal() = default;
    // Keeps the batch; nothing when kept, else why not (the run then stops before it).
    [[nodiscard]] virtual std::optional<std::string>
    record(std::span<const SetOperation> batch) = 0;
    // The batch's changes that were made (`done` says which), once they are.
    virtual void markDone(std::span<const SetOperation> batch, const std::vector<bool>& done) = 0;
};

// The change the journal keeps for a step; none for a step that changes nothing.
[[nodiscard]] std::optional<SetOperation> OperationOf(const SetStep& step);

// The journal organize keeps its runs in; none while runs are not journaled.
[[nodiscard]] std::unique_ptr<SetJournal> OpenSetJournal();

} // namespace cartolux
