#pragma once

#include "dat/DatIndex.h"
#include "organize/SetPlan.h"

#include <string>

namespace cartolux {

// What became of one step.
struct StepResult {
    bool done = false;
    std::string reason; // why not
};

// Does one step of a plan: a new file is written to a hidden temporary in its folder, read back
// (a zip's entries inflated) and checked against its DAT entries, and only then linked into
// place, never over a file; a move is a rename on one file system, else a copy checked the
// same way before its source goes; a source is acted on only while it is the file that was
// read. Nothing is ever replaced or lost: a failure at any point leaves every file where it was.
// A copy is not synced, as cp does not: after a power loss a new file may be short, and the
// next run finds it is not the DAT's and refuses it, while its source is where it was. A copy
// whose source then goes (a move across file systems, a cleaning) is synced first.
[[nodiscard]] StepResult DoSetStep(const DatIndex& dats, const SetStep& step);

} // namespace cartolux
