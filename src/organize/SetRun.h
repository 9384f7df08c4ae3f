#pragma once

#include "dat/DatIndex.h"
#include "organize/SetJournal.h"
#include "organize/SetPlan.h"
#include "organize/SetWriter.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cartolux {

struct SetRunOptions {
    unsigned threads = 1;
    SetJournal* journal = nullptr; // none: the run is not kept
    // After each step, `done` of `total` begun steps ended; called one at a time, from the run's
    // threads.
    std::function<void(std::size_t done, std::size_t total, const SetStep& last)> progress;
    const std::atomic<bool>* cancel = nullptr; // set: no step begins after it
};

struct SetRunResult {
    std::vector<std::optional<StepResult>> results; // per step; none for one never begun
    std::optional<std::string> journalProblem;      // the run stopped where it could not be kept
};

// Steps that make files, on `threads` threads, a batch at a time: each batch recorded in the
// journal first and marked done after. Moves that take a source away come after every step
// that reads it.
[[nodiscard]] SetRunResult RunSetPlan(const DatIndex& dats, const SetPlan& plan,
                                      const SetRunOptions& options);

// A thread per processor the run may use, up to eight: zips are made on all of them, and
// copies keep that many requests before the disk.
[[nodiscard]] unsigned DefaultSetThreads();

} // namespace cartolux
