// cartolux-rom rename: gives each ROM file the name of the DAT entry it matches.
#include "CommandArguments.h"
#include "Commands.h"
#include "Output.h"
#include "RomTargets.h"
#include "common/SummaryText.h"
#include "edit/ChangeJournal.h"
#include "edit/DatRename.h"
#include "edit/RenameRun.h"
#include "verify/VerifyCache.h"
#include "verify/VerifyTexts.h"

#include <optional>
#include <string>
#include <vector>

namespace cartolux::rom {

const std::string_view kRenameUsage =
    "rename --dat FILE [--dat FILE]... [--dry-run] [--no-archives] [-r] [--quiet]\n"
    "       [--verbose] PATH...\n"
    "    gives each file PATH, and every file of the folders PATH (with -r or\n"
    "    --recursive of their subfolders too), that matches a DAT entry the\n"
    "    entry's name, keeping its extension, and a zip or 7z file holding one\n"
    "    such ROM its game's name; its saves, cheats, patches and save states of\n"
    "    the same name go with it; never over a file: a name that is taken is\n"
    "    named and the file kept. The whole run is one entry of the change\n"
    "    journal (undo --last-run). --dry-run only says what it would do; --quiet\n"
    "    shows no progress and no summary; files in no DAT are counted, and\n"
    "    listed with --verbose\n";

namespace {

// Adds the two flags that only rename has to the options shared with the other commands.
struct RenameArguments : TargetOptions {
    bool dryRun = false;
    bool verbose = false;
};

// Returns nothing, with the reason in complaint, when the arguments cannot be used; RunRename then
// stops before it reads a DAT or touches a file.
std::optional<RenameArguments> Parse(Arguments arguments, std::string& complaint) {
    RenameArguments parsed;
    static constexpr Option kOptions[] = {
        Valued("--dat"),     Flag("--dry-run"), Flag("--no-archives"), Flag("-r"),
        Flag("--recursive"), Flag("--quiet"),   Flag("--verbose")};
    const auto take = [&parsed](std::string_view option,
                                std::string_view value) -> std::optional<std::string> {
        // Once the shared options are taken, --verbose and --dry-run are the only ones left in
        // kOptions, so anything that is not --verbose sets dryRun. A new flag must be handled
        // before that line or it would silently turn the run into a dry one.
        if (TakeTargetOption(option, value, parsed))
            return std::nullopt;
        (option == "--verbose" ? parsed.verbose : parsed.dryRun) = true;
        return std::nullopt;
    };
    // take fills parsed.dats during this same call, and the function looks at that vector only
    // after reading the arguments, so --dat may stand anywhere on the line.
    std::optional<std::vector<std::string>> paths =
        ReadDatOperands(arguments, kOptions, take, parsed.dats, complaint);
    if (!paths)
        return std::nullopt;
    parsed.paths = std::move(*paths);
    return parsed;
}

// The lines of one step: the file's, then its companions', each that stayed named on standard
// error. False when the step or a companion could not be done.
bool PrintStep(const RenameStep& step, bool dryRun) {
    bool done = true;
    // A refusal goes to standard error with the wanted name in brackets when there is one, as in
    // "a.sfc: REASON (b.sfc)". The step still gets its line on standard output below.
    if (step.action == RenameStep::Action::Refused) {
        Complain(step.path + ": " + step.reason +
                 (step.newPath.empty() ? "" : " (" + step.newPath + ")"));
        done = false;
    }
    Print(RenameStepText(step, dryRun) + "\n");
    // Companions follow a file only when it is renamed, so the other actions end here, with false
    // for a refused step alone.
    if (step.action != RenameStep::Action::Rename)
        return done;
    // One companion that stays behind makes the step count as not fully done, but the others are
    // still listed.
    for (const Companion& companion : step.companions) {
        if (companion.problem.empty()) {
            Print(CompanionText(companion, dryRun) + "\n");
        } else {
            Complain(companion.path + ": " + companion.problem + "; not renamed with " + step.path);
            done = false;
        }
    }
    return done;
}

} // namespace

int RunRename(Arguments arguments) {
    std::string complaint;
    const std::optional<RenameArguments> parsed = Parse(arguments, complaint);
    if (!parsed)
        return BadArguments(complaint);
    DatIndex dats;
    // A DAT that cannot be loaded ends the command before interrupted changes are finished and
    // before any file is renamed.
    if (!LoadDats(parsed->dats, dats))
        return kBadArguments;
    // A rename a kill left half-done is finished before the folders are read.
    if (!parsed->dryRun)
        FinishInterruptedChanges();

    std::vector<VerifyTarget> targets;
    // allDone gathers every kind of trouble from here on: paths that could not be read, files that
    // could not be checked, and steps that were not carried out. None of them stops the run; they
    // only decide the exit status.
    bool allDone = ExpandPaths(*parsed, FileChoice::EveryFile, targets);
    const std::vector<VerifyOutcome> outcomes = VerifyThroughCache(targets, parsed->quiet);
    std::vector<VerifyOutcome> unread;
    // Files whose check failed come back in unread, to be named here instead of being planned for.
    const std::vector<RenameCandidate> candidates = RenameCandidatesOf(targets, outcomes, unread);
    for (const VerifyOutcome& outcome : unread) {
        Complain(outcome.path + ": " + UnreadText(outcome.error));
        allDone = false;
    }
    // Planning is apart from renaming, so a dry run goes through the same plan and the same
    // printing and leaves out only the block below.
    std::vector<RenameStep> steps = PlanDatRenames(dats, candidates);
    if (!parsed->dryRun) {
        // The cache that VerifyThroughCache used is already gone; this one is open only while the
        // files are renamed.
        VerifyCache cache;
        // Without the journal no file is renamed, and none may be said to be.
        if (const std::optional<std::string> problem =
                RenameJournaled(steps, {.cache = &cache, .progress = {}, .cancelled = {}})) {
            Complain(*problem);
            return kFailed;
        }
    }
    std::size_t unknown = 0;
    for (const RenameStep& step : steps) {
        // PrintStep stands to the left of && so that it runs for each step. With the operands
        // swapped, the first failure would keep the later steps from being printed, although they
        // were carried out.
        if (step.action == RenameStep::Action::Unknown && !parsed->verbose)
            ++unknown;
        else
            allDone = PrintStep(step, parsed->dryRun) && allDone;
    }
    // With 3 such files the line begins with the count and ends its first half in "keep their
    // names"; with 1 it says "keeps its name". It is printed under --quiet too, which here governs
    // just the progress and the verify summary.
    if (unknown > 0)
        Print(FilesText(unknown) +
              (unknown == 1 ? " in no DAT keeps its name" : " in no DAT keep their names") +
              "; --verbose lists them\n");
    PrintVerifySummary(outcomes, &dats, parsed->quiet);
    // Files in no DAT do not make the run fail, whether counted or listed.
    return allDone ? kDone : kFailed;
}

} // namespace cartolux::rom
