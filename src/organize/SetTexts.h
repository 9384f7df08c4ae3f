#pragma once

#include "dat/DatIndex.h"
#include "organize/SetPlan.h"
#include "organize/SetWriter.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cartolux {

// The word of a plan's action, as the JSON lines and the window's table give it: "copy",
// "move", "hardlink", "symlink", "extract", "strip", "zip", "keep", "refuse", "clean".
[[nodiscard]] std::string_view StepActionName(StepAction action);

// What a step's line says: the plan's own, or what became of it once run (a step that failed
// is refused with its reason; one a cancel left is "not done").
struct StepLine {
    std::string action; // StepActionName, or "not done"
    std::string source;
    std::string destination;
    std::string dat;
    std::string game;
    std::string rom; // empty for a file cleaned out
    std::string reason;
    bool done = false; // ran and did what it says
};

// A line per ROM of the step: a zip's each, every other step's one. `result` is what the run
// gave it, none in a dry run.
[[nodiscard]] std::vector<StepLine> StepLines(const DatIndex& dats, const SetStep& step,
                                              const std::optional<StepResult>& result, bool ran);

// "copy SOURCE -> DESTINATION", "refuse SOURCE -> DESTINATION: reason", control characters
// escaped; once run, in the past: "copied ...", "refused ...".
[[nodiscard]] std::string StepLineText(const StepLine& line, bool ran);

// The same as one JSON object on a line, keys action, source, destination, dat, game, rom and
// reason (null where there is none).
[[nodiscard]] std::string StepLineJson(const StepLine& line);

// What a run or a plan came to.
struct SetCounts {
    std::size_t placed = 0;  // files put into the set (a zip's ROMs each)
    std::size_t kept = 0;    // already in the set
    std::size_t refused = 0; // or failed
    std::size_t cleaned = 0;
    std::size_t notDone = 0; // left by a cancel
    std::size_t unknown = 0; // input files in no DAT
    std::size_t leftOut = 0; // of games one game one ROM did not keep
    std::size_t unread = 0;  // inputs that could not be read
};

void CountLine(SetCounts& counts, const StepLine& line);

// "organized: 12 into the set, 3 already in the set, 1 refused, ..." (a dry run: "plan: ...").
[[nodiscard]] std::string SetSummaryText(const SetCounts& counts, bool ran);

} // namespace cartolux
