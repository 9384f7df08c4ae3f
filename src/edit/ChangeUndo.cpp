#include "edit/ChangeUndo.h"

#include "edit/PartUndo.h"

namespace cartolux {

namespace {

struct TakenBack {
    UndoResult result;
    bool askedNeverMade = false; // the part asked for was never made, or undone before
    bool dropped = true;         // the records of what is undone went
};

// Takes back the parts, newest first; what is undone, or found never made, leaves the journal
// after, in one transaction. Should that fail, the files are still what the result says, and
// the next undo finds those parts never made.
TakenBack TakeBackParts(ChangeJournal& journal, const std::vector<RecordedChange>& parts,
                        std::int64_t asked, const std::string& path, const PositionalWrite& write) {
    TakenBack taken;
    std::vector<std::int64_t> gone;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        const bool isAsked = part->id == asked;
        const std::string& now = isAsked ? path : part->path;
        PartUndo undo = TakeBackPart(*part, now, write);
        switch (undo.state) {
        case PartUndo::State::Undone:
            taken.result.undone.push_back({part->kind, now, part->renamedFrom});
            if (undo.renamed)
                taken.result.renamed.push_back(std::move(*undo.renamed));
            gone.push_back(part->id);
            break;
        case PartUndo::State::NeverMade:
            taken.askedNeverMade = taken.askedNeverMade || isAsked;
            gone.push_back(part->id);
            break;
        case PartUndo::State::Kept:
            gone.push_back(part->id);
            break;
        case PartUndo::State::Refused:
        case PartUndo::State::Failed:
            taken.result.problems.push_back(std::move(undo.problem));
            break;
        }
    }
    taken.dropped = journal.drop(gone);
    return taken;
}

UndoResult OneProblem(ChangeProblem problem) {
    UndoResult result;
    result.problems.push_back(std::move(problem));
    return result;
}

UndoResult TakeBackRun(ChangeJournal& journal, std::int64_t run, const PositionalWrite& write) {
    const std::vector<RecordedChange> parts = journal.partsOfRun(run);
    // Killed before it made anything: said once, then the run before is the last.
    if (parts.empty()) {
        (void)journal.dropRun(run);
        return OneProblem({ChangeProblem::Kind::Refusal,
                           "The last run changed no file",
                           {},
                           "the last run changed no file"});
    }
    UndoResult result = TakeBackParts(journal, parts, 0, {}, write).result;
    result.wholeRun = true;
    return result;
}

} // namespace

UndoResult TakeBackLastChange(const std::string& path, const PositionalWrite& write) {
    int error = 0;
    const std::optional<FileIdentity> identity = IdentityOfPath(path, error);
    if (!identity)
        return OneProblem(WriteFailure(path, error));
    ChangeJournal journal;
    if (journal.problem())
        return OneProblem(NamedProblem(ChangeProblem::Kind::Failure, path, *journal.problem()));
    for (;;) {
        const std::optional<RecordedChange> change = journal.last(*identity);
        if (!change)
            return OneProblem(
                NamedProblem(ChangeProblem::Kind::Refusal, path, "no change to undo"));
        if (change->run != 0 && journal.undoOf(change->run) == RunUndo::AsOneChange)
            return TakeBackRun(journal, change->run, write);
        TakenBack taken =
            TakeBackParts(journal, journal.partsOf(change->change), change->id, path, write);
        const bool nothingDone = taken.result.undone.empty() && taken.result.problems.empty();
        // A change that never reached the file is no change to undo: the one before is.
        if (taken.askedNeverMade && nothingDone && taken.dropped)
            continue;
        if (!taken.dropped && nothingDone)
            taken.result.problems.push_back(
                NamedProblem(ChangeProblem::Kind::Failure, path,
                             "the change journal cannot drop a change the file no longer holds"));
        return std::move(taken.result);
    }
}

UndoResult TakeBackLastRun() {
    ChangeJournal journal;
    if (journal.problem())
        return OneProblem(
            {ChangeProblem::Kind::Failure, *journal.problem(), {}, *journal.problem()});
    const std::optional<std::int64_t> run = journal.lastRun();
    if (!run)
        return OneProblem({ChangeProblem::Kind::Refusal, "No run to undo", {}, "no run to undo"});
    return TakeBackRun(journal, *run, {});
}

ChangeOutcome UndoLastChange(const std::string& path, const PositionalWrite& write) {
    UndoResult result = TakeBackLastChange(path, write);
    if (result.problems.empty())
        return std::nullopt;
    return std::move(result.problems.front());
}

} // namespace cartolux
