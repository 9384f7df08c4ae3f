#pragma once

#include "dat/DatIndex.h"
#include "dat/GameChoice.h"
#include "organize/SetOptions.h"
#include "organize/SetPlan.h"
#include "organize/SetRun.h"
#include "organize/SetTexts.h"
#include "verify/DumpTargets.h"
#include "verify/VerifyFiles.h"

#include <string>
#include <vector>

namespace cartolux {

// A plan and what was said on the way to it.
struct PreparedSet {
    SetPlan plan;
    std::vector<std::string> problems;    // "PATH: reason" of what could not be looked into or read
    std::vector<UnreadSubfolders> unread; // of the inputs' folders, without `recursive`
    SetCounts counts;                     // of the inputs: unread, unknown, left out
};

// The inputs and the set walked (SurveySet), read through `run` (its cache, threads, progress
// and cancel), and planned.
[[nodiscard]] PreparedSet PrepareSet(const DatIndex& dats, const GameChoice& choice,
                                     const SetOptions& options,
                                     const std::vector<std::string>& inputs, bool recursive,
                                     const VerifyRun& run);

// The plan's lines in its order, with what the run made of each when it ran, counted into
// `counts`.
[[nodiscard]] std::vector<StepLine> PlanLines(const DatIndex& dats, const SetPlan& plan,
                                              const SetRunResult* ran, SetCounts& counts);

} // namespace cartolux
