/*
 * Walks the inputs and the set, has the files found verified and hands the reading to PlanSet;
 * PlanLines turns a plan, with or without a run's results, into lines to show. Problems met on the
 * way become text beside the plan and do not stop it.
 */
#include "organize/SetPreparation.h"

#include "organize/SetSurvey.h"
#include "verify/VerifyTexts.h"

namespace cartolux {

namespace {

void AddProblems(const std::vector<TargetProblem>& problems, std::vector<std::string>& into) {
    for (const TargetProblem& problem : problems)
        into.push_back(problem.path + ": " + UnreadText(problem.error));
}

} // namespace

PreparedSet PrepareSet(const DatIndex& dats, const GameChoice& choice, const SetOptions& options,
                       const std::vector<std::string>& inputs, bool recursive,
                       const VerifyRun& run) {
    SetSurvey survey = SurveySet(dats, options, inputs, recursive, run.cancel);
    PreparedSet prepared;
    AddProblems(survey.inputs.problems, prepared.problems);
    AddProblems(survey.inSet.problems, prepared.problems);
    prepared.unread = survey.inputs.unread;
    // Taken before the survey is moved into the reading.
    const std::vector<VerifyTarget> targets = survey.targets();
    const SetReading reading = ReadingOf(std::move(survey), VerifyFiles(targets, run));
    // Two problems from the walk and three inputs that could not be read make 5. The loop does not
    // go over the set's own files.
    prepared.counts.unread = prepared.problems.size();
    for (const VerifyOutcome& outcome : reading.inputChecks) {
        if (outcome.check)
            continue;
        prepared.problems.push_back(outcome.path + ": " + UnreadText(outcome.error));
        ++prepared.counts.unread;
    }
    prepared.plan = PlanSet(dats, choice, options, reading);
    prepared.counts.unknown = prepared.plan.unknown;
    prepared.counts.leftOut = prepared.plan.leftOut;
    return prepared;
}

std::vector<StepLine> PlanLines(const DatIndex& dats, const SetPlan& plan, const SetRunResult* ran,
                                SetCounts& counts) {
    std::vector<StepLine> lines;
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        // at throws when there are fewer results than steps, so `ran` has to come from this plan.
        const std::optional<StepResult> result = ran ? ran->results.at(i) : std::nullopt;
        for (StepLine& line : StepLines(dats, plan.steps[i], result, ran != nullptr)) {
            CountLine(counts, line);
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

} // namespace cartolux
