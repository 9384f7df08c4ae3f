// cartolux-rom rename: gives each ROM file the name of the DAT entry it matches.
#include "CommandArguments.h"
#include "Commands.h"
#include "Output.h"
#include "RomTargets.h"
#include "edit/DatRename.h"
#include "verify/VerifyTexts.h"

#include <optional>
#include <string>
#include <vector>

namespace cartolux::rom {

const std::string_view kRenameUsage =
    "rename --dat FILE [--dat FILE]... [--dry-run] [--no-archives] [-r] [--quiet]\n"
    "       PATH...\n"
    "    gives each file PATH, and every file of the folders PATH (with -r or\n"
    "    --recursive of their subfolders too), that matches a DAT entry the\n"
    "    entry's name, keeping its extension, and a zip or 7z file holding one\n"
    "    such ROM its game's name; never over a file: a name that is taken is\n"
    "    named and the file kept. --dry-run only says what it would do; --quiet\n"
    "    shows no progress and no summary\n";

namespace {

struct RenameArguments : TargetOptions {
    bool dryRun = false;
};

std::optional<RenameArguments> Parse(Arguments arguments, std::string& complaint) {
    RenameArguments parsed;
    static constexpr Option kOptions[] = {Valued("--dat"),       Flag("--dry-run"),
                                          Flag("--no-archives"), Flag("-r"),
                                          Flag("--recursive"),   Flag("--quiet")};
    const auto take = [&parsed](std::string_view option,
                                std::string_view value) -> std::optional<std::string> {
        if (!TakeTargetOption(option, value, parsed))
            parsed.dryRun = true;
        return std::nullopt;
    };
    std::optional<std::vector<std::string>> paths =
        ReadDatOperands(arguments, kOptions, take, parsed.dats, complaint);
    if (!paths)
        return std::nullopt;
    parsed.paths = std::move(*paths);
    return parsed;
}

} // namespace

int RunRename(Arguments arguments) {
    std::string complaint;
    const std::optional<RenameArguments> parsed = Parse(arguments, complaint);
    if (!parsed)
        return BadArguments(complaint);
    DatIndex dats;
    if (!LoadDats(parsed->dats, dats))
        return kBadArguments;

    std::vector<VerifyTarget> targets;
    bool allDone = ExpandPaths(*parsed, FileChoice::EveryFile, targets);
    const std::vector<VerifyOutcome> outcomes = VerifyThroughCache(targets, parsed->quiet);
    std::vector<VerifyOutcome> unread;
    const std::vector<RenameCandidate> candidates = RenameCandidatesOf(targets, outcomes, unread);
    for (const VerifyOutcome& outcome : unread) {
        Complain(outcome.path + ": " + UnreadText(outcome.error));
        allDone = false;
    }
    for (RenameStep step : PlanDatRenames(dats, candidates)) {
        if (step.action == RenameStep::Action::Rename && !parsed->dryRun) {
            if (const std::optional<std::string> problem = RenameJournaled(step)) {
                step.action = RenameStep::Action::Refused;
                step.reason = "cannot rename: " + *problem;
            }
        }
        if (step.action == RenameStep::Action::Refused) {
            Complain(step.path + ": " + step.reason +
                     (step.newPath.empty() ? "" : " (" + step.newPath + ")"));
            allDone = false;
        }
        Print(RenameStepText(step, parsed->dryRun) + "\n");
    }
    PrintVerifySummary(outcomes, &dats, parsed->quiet);
    return allDone ? kDone : kFailed;
}

} // namespace cartolux::rom
