// cartolux-rom organize: a set in a folder per DAT built from the inputs, every file written
// read back before it takes its name, nothing ever replaced.
#include "ChoiceOptions.h"
#include "CommandArguments.h"
#include "Commands.h"
#include "Output.h"
#include "RomTargets.h"
#include "cli/FileProgress.h"
#include "organize/SetPreparation.h"
#include "organize/SetRun.h"
#include "organize/SetSettings.h"
#include "organize/SetTexts.h"
#include "verify/VerifyCache.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace cartolux::rom {

const std::string_view kOrganizeUsage =
    "organize --dat FILE [--dat FILE]... --output OUT [-r]\n"
    "       [--copy|--move|--hardlink|--symlink] [--zip] [--remove-headers]\n"
    "       [--1g1r [--prefer-region R,...] [--prefer-language L,...] [--no-prerelease]]\n"
    "       [--clean BACKUP] [--dry-run] [--format text|json] [--quiet] INPUT...\n"
    "    puts each DAT entry that a file of INPUT (files, folders, -r their\n"
    "    subfolders, zip and 7z entries, whatever their names) matches into\n"
    "    OUT/<DAT name>/<rom name>, a game of several ROMs into a folder of its\n"
    "    own, or with --zip into OUT/<DAT name>/<game name>.zip. --copy (the\n"
    "    default) copies, --move moves (a copy checked, then the source removed,\n"
    "    across file systems), --hardlink and --symlink link; a ROM in an archive\n"
    "    is extracted. --remove-headers writes the data without the copier header\n"
    "    where the DAT lists it so. Every file written is read back and checked\n"
    "    against the DAT first, and no file is ever replaced: one already right is\n"
    "    kept, another is refused.\n"
    "    --1g1r keeps one game of each parent/clone group (cloneof, else the names\n"
    "    that agree without their parenthesised tags): the best by the regions of\n"
    "    --prefer-region (World counts for each), then the languages of\n"
    "    --prefer-language, then the latest revision, then a release over a\n"
    "    prerelease; --no-prerelease drops Beta, Proto, Demo and Sample.\n"
    "    --clean moves the files below OUT/<DAT name> that the set does not need\n"
    "    into BACKUP, their paths below OUT kept. --dry-run prints the plan and\n"
    "    writes nothing; --format json gives one object per line with the keys\n"
    "    action, source, destination, dat, game, rom and reason; --quiet shows no\n"
    "    progress and no summary\n";

namespace {

// The paths, the DATs, the recursive and the quiet setting come from TargetOptions, which lets the
// shared option code fill this struct directly.
struct OrganizeArguments : TargetOptions {
    SetOptions set;
    ChoiceOptions choice;
    bool dryRun = false;
    bool json = false;
    int actions = 0; // how many of --copy, --move, --hardlink, --symlink
};

// Stores one option, or returns the complaint about its value. Rules that concern several options
// wait for Parse, because the options may come in any order.
std::optional<std::string> Take(std::string_view option, std::string_view value,
                                OrganizeArguments& into) {
    if (TakeTargetOption(option, value, into) || TakeChoiceOption(option, value, into.choice))
        return std::nullopt;
    // Cuts the two dashes off, so "--move" is looked up as "move". An option that names no action
    // goes on to the comparisons below.
    if (const std::optional<SetAction> action = SetActionNamed(option.substr(2))) {
        into.set.action = *action;
        ++into.actions;
    } else if (option == "--output") {
        into.set.output = SetFolderPath(std::string(value));
    } else if (option == "--clean") {
        into.set.cleanInto = SetFolderPath(std::string(value));
    } else if (option == "--format") {
        if (value != "text" && value != "json")
            return "--format takes text or json, not " + std::string(value);
        into.json = value == "json";
    } else if (option == "--zip") {
        into.set.zip = true;
    } else if (option == "--remove-headers") {
        into.set.removeHeaders = true;
    } else {
        // By elimination this is --dry-run, the one option of kOptions left. A new flag needs a
        // branch above, or giving it would quietly turn the run into a dry one.
        into.dryRun = true;
    }
    return std::nullopt;
}

std::optional<OrganizeArguments> Parse(Arguments arguments, std::string& complaint) {
    OrganizeArguments parsed;
    static constexpr Option kOptions[] = {Valued("--dat"),
                                          Valued("--output"),
                                          Flag("-r"),
                                          Flag("--recursive"),
                                          Flag("--copy"),
                                          Flag("--move"),
                                          Flag("--hardlink"),
                                          Flag("--symlink"),
                                          Flag("--zip"),
                                          Flag("--remove-headers"),
                                          Flag("--1g1r"),
                                          Valued("--prefer-region"),
                                          Valued("--prefer-language"),
                                          Flag("--no-prerelease"),
                                          Valued("--clean"),
                                          Flag("--dry-run"),
                                          Valued("--format"),
                                          Flag("--quiet")};
    const auto take = [&parsed](std::string_view option, std::string_view value) {
        return Take(option, value, parsed);
    };
    std::optional<std::vector<std::string>> inputs =
        ReadDatOperands(arguments, kOptions, take, parsed.dats, complaint);
    if (!inputs)
        return std::nullopt;
    // The first rule that is broken gives the complaint. An --output that was not given and one
    // whose path comes out empty are treated alike. A --clean that was not given passes both of
    // its checks, since an optional without a value equals no string. When given, it is compared
    // with the output after both went through SetFolderPath.
    if (parsed.set.output.empty())
        complaint = "no --output given";
    else if (parsed.actions > 1)
        complaint = "--copy, --move, --hardlink and --symlink exclude each other";
    else if (parsed.set.cleanInto && parsed.set.cleanInto->empty())
        complaint = "--clean needs a folder";
    else if (parsed.set.cleanInto == parsed.set.output)
        complaint = "--clean needs a folder other than --output";
    else if (const std::optional<std::string> problem = ChoiceComplaint(parsed.choice))
        complaint = *problem;
    // The text itself is the sign of failure here, so `complaint` must come in empty, as
    // RunOrganize passes it.
    if (!complaint.empty())
        return std::nullopt;
    // The preferences reach the set only with --1g1r; otherwise set.oneGameOneRom keeps its
    // default.
    if (parsed.choice.oneGameOneRom)
        parsed.set.oneGameOneRom = parsed.choice.preferences;
    parsed.paths = std::move(*inputs);
    return parsed;
}

// Carries out the plan with a journal and a progress display. Both are locals that RunSetPlan only
// borrows, the journal as a raw pointer and the display by reference, so they must live until it
// returns.
SetRunResult RunPlan(const DatIndex& dats, const SetPlan& plan, const OrganizeArguments& parsed) {
    const std::unique_ptr<SetJournal> journal = OpenSetJournal();
    // Steps that keep or refuse a file change nothing and are left out of the total: of 10 steps
    // with 3 kept and 1 refused, the progress counts up to 6.
    const auto changes = std::ranges::count_if(plan.steps, [](const SetStep& step) {
        return step.action != StepAction::Keep && step.action != StepAction::Refuse;
    });
    cli::FileProgress progress(static_cast<std::size_t>(changes), parsed.quiet);
    SetRunResult result = RunSetPlan(
        dats, plan,
        {.threads = DefaultSetThreads(),
         .journal = journal.get(),
         .progress = [&progress](std::size_t done, std::size_t,
                                 const SetStep& last) { progress.update(done, last.destination); },
         .cancel = nullptr});
    // The display is cleared before the complaint, so that the message does not land in the middle
    // of a progress line.
    progress.clear();
    if (result.journalProblem)
        Complain(*result.journalProblem);
    return result;
}

} // namespace

// Works in a fixed order: arguments, DATs, choice of games, preparation, run, report. The choice
// needs the loaded DATs, and the plan is complete before the first file is changed.
int RunOrganize(Arguments arguments) {
    std::string complaint;
    const std::optional<OrganizeArguments> parsed = Parse(arguments, complaint);
    if (!parsed)
        return BadArguments(complaint);
    DatIndex dats;
    if (!LoadDats(parsed->dats, dats))
        return kBadArguments;

    const GameChoice choice = ChoiceOf(parsed->choice, dats);
    // The cache and the progress display are passed on by pointer and by reference, so they are
    // declared here, ahead of PrepareSet, and outlive it.
    VerifyCache cache;
    // The reading's progress; how many files there are is known once the walk is done.
    cli::FileProgress reading(0, parsed->quiet);
    PreparedSet prepared =
        PrepareSet(dats, choice, parsed->set, parsed->paths, parsed->recursive,
                   {.threads = DefaultVerifyThreads(),
                    .cache = &cache,
                    .progress =
                        [&reading](std::size_t done, std::size_t total, std::size_t) {
                            reading.setTotal(total);
                            reading.update(done, "");
                        },
                    .cancel = nullptr});
    // Cleared before the problems are said, and before RunPlan starts a display of its own.
    reading.clear();
    SayUnreadSubfolders(prepared.unread);
    for (const std::string& problem : prepared.problems)
        Complain(problem);
    const SetPlan& plan = prepared.plan;
    // A reference that can be written through, since PlanLines takes the counts as well. The
    // summary and the exit status therefore read them only after the loop below.
    SetCounts& counts = prepared.counts;

    const bool ran = !parsed->dryRun;
    // A dry run never enters RunPlan, so no journal is opened. Its empty result has no
    // journalProblem, and PlanLines gets a null pointer in place of a result.
    const SetRunResult result = ran ? RunPlan(dats, plan, *parsed) : SetRunResult{};
    std::string out;
    for (const StepLine& line : PlanLines(dats, plan, ran ? &result : nullptr, counts)) {
        // A refused step is said as a complaint with its reason and destination, and still gets
        // its line in the output, so the JSON holds the whole plan.
        if (line.action == "refuse")
            Complain(FileReason(line.source, line.reason) + " (" + line.destination + ")");
        out += parsed->json ? StepLineJson(line) : StepLineText(line, ran);
    }
    Print(out);
    cli::PrintSummary(kProgram, SetSummaryText(counts, ran), parsed->quiet);
    // A dry run is judged by the same rule: one refused step or one unread file gives kFailed
    // though nothing was written. A journal problem fails the run even when every step was done.
    const bool allDone =
        counts.refused == 0 && counts.unread == 0 && counts.notDone == 0 && !result.journalProblem;
    return allDone ? kDone : kFailed;
}

} // namespace cartolux::rom
