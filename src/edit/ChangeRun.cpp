/*
 * Turns batches of file steps into planned journal records under one run, then passes on which
 * were made. The first batch kept gives run_ its id, so later batches join that run instead of
 * starting another.
 */
#include "edit/ChangeRun.h"

namespace cartolux {

ChangeRun::ChangeRun(RunUndo undo, const std::string& journalFile)
    : journal_(journalFile)
    , going_(journalFile, RunLock::Kind::Shared)
    , undo_(undo) {}

std::optional<std::vector<std::int64_t>> ChangeRun::plan(std::span<const RunStep> steps) {
    if (journal_.problem())
        return std::nullopt;
    std::vector<PlannedPart> parts;
    parts.reserve(steps.size());
    for (const RunStep& step : steps) {
        RecordedChange part;
        part.identity = step.identity;
        part.path = step.path;
        part.sha1 = step.sha1;
        part.renamedFrom = step.from;
        part.kind = step.kind;
        part.planned = true;
        parts.push_back({std::move(part), step.withPrevious});
    }
    return journal_.recordRun(parts, run_, undo_);
}

bool ChangeRun::settle(std::span<const std::int64_t> made, std::span<const std::int64_t> notMade) {
    // Once the journal has a problem it is not asked, and the result is false.
    return !journal_.problem() && journal_.settle(made, notMade);
}

} // namespace cartolux
