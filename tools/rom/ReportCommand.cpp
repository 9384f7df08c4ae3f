// cartolux-rom report: which entries of the DATs the files have, which they miss, and which
// files are in no DAT.
#include "ChoiceOptions.h"
#include "CommandArguments.h"
#include "Commands.h"
#include "Output.h"
#include "RomTargets.h"
#include "VerifyReport.h"
#include "common/WholeFile.h"
#include "verify/CollectionReport.h"
#include "verify/CollectionReportText.h"
#include "verify/FixDat.h"
#include "verify/VerifySummary.h"
#include "verify/VerifyTexts.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace cartolux::rom {

const std::string_view kReportUsage =
    "report --dat FILE [--dat FILE]... [--format text|csv|json] [--fixdat OUT]\n"
    "       [--1g1r [--prefer-region R,...] [--prefer-language L,...] [--no-prerelease]]\n"
    "       [--no-archives] [-r] [--quiet] PATH...\n"
    "    which rom entries of the DAT files the files PATH and every file of the\n"
    "    folders PATH have (archives' entries included unless --no-archives; with\n"
    "    -r or --recursive the subfolders' files too), which are missing, which\n"
    "    files are duplicates and which are in no DAT; --format json gives one\n"
    "    object per line with the keys status, dat, game, rom and path. --fixdat\n"
    "    writes the missing entries to OUT as a Logiqx XML DAT, never over a file\n"
    "    that is there; --quiet shows no progress and no summary. --1g1r keeps\n"
    "    one game of each parent/clone group (as organize does), and the report\n"
    "    and the fixdat speak only of the games it keeps\n";

namespace {

// What Parse gathers for RunReport; choice holds the --1g1r options, which are checked together
// once all arguments are read.
struct ReportArguments : TargetOptions {
    ReportFormat format = ReportFormat::Text;
    ChoiceOptions choice;
    // Unset when no fixdat is wanted. It is not empty when set, because Parse refuses an empty
    // name.
    std::optional<std::string> fixdat;
};

// Returns nothing, with the reason in complaint, both for an option that cannot be taken and for
// choice options that do not go together.
std::optional<ReportArguments> Parse(Arguments arguments, std::string& complaint) {
    ReportArguments parsed;
    static constexpr Option kOptions[] = {Valued("--dat"),
                                          Valued("--format"),
                                          Valued("--fixdat"),
                                          Flag("--no-archives"),
                                          Flag("-r"),
                                          Flag("--recursive"),
                                          Flag("--quiet"),
                                          Flag("--1g1r"),
                                          Valued("--prefer-region"),
                                          Valued("--prefer-language"),
                                          Flag("--no-prerelease")};
    const auto take = [&parsed](std::string_view option,
                                std::string_view value) -> std::optional<std::string> {
        // Each helper takes the options it knows and returns false for the rest, so the order is
        // shared options, choice options, then --fixdat. What is left can only be --format, whose
        // value is looked up last; a new valued option has to be tested before that.
        if (TakeTargetOption(option, value, parsed) ||
            TakeChoiceOption(option, value, parsed.choice))
            return std::nullopt;
        if (option == "--fixdat") {
            if (value.empty())
                return std::string("option '--fixdat' needs a file name");
            parsed.fixdat = value;
            return std::nullopt;
        }
        const std::optional<ReportFormat> format = ReportFormatNamed(value);
        if (!format)
            return UnknownFormat(value);
        parsed.format = *format;
        return std::nullopt;
    };
    std::optional<std::vector<std::string>> paths =
        ReadDatOperands(arguments, kOptions, take, parsed.dats, complaint);
    if (!paths)
        return std::nullopt;
    // Checked after the whole line is read, since the options may come in any order and a
    // judgement made inside take would see only those before it.
    if (const std::optional<std::string> problem = ChoiceComplaint(parsed.choice)) {
        complaint = *problem;
        return std::nullopt;
    }
    parsed.paths = std::move(*paths);
    return parsed;
}

// The files that were read, under their paths, which they take from the outcomes; those that
// could not be read are named.
std::vector<CollectionFile> FilesOf(std::vector<VerifyOutcome>& outcomes, bool& allRead) {
    std::vector<CollectionFile> files;
    files.reserve(outcomes.size());
    for (VerifyOutcome& outcome : outcomes) {
        if (outcome.check) {
            // The path is moved out and the check is not, because RunReport still tallies the
            // outcomes afterwards. From here on, the path of an outcome that was read must not be
            // used.
            files.push_back({std::move(outcome.path), *outcome.check});
        } else {
            Complain(outcome.path + ": " + UnreadText(outcome.error));
            // Cleared but not set, so that a failure already found while expanding the paths is
            // kept.
            allRead = false;
        }
    }
    return files;
}

// The report on standard output, a piece at a time.
void PrintReport(ReportFormat format, const DatIndex& dats, const CollectionReport& report) {
    // The writers take any sink; this one passes each piece to Print, so a failed write is
    // remembered there and the pieces after it are dropped.
    const TextSink print = [](std::string_view piece) {
        Print(piece);
    };
    switch (format) {
    case ReportFormat::Text:
        WriteCollectionReportText(dats, report, print);
        return;
    case ReportFormat::Csv:
        WriteCollectionReportCsv(dats, report, print);
        return;
    case ReportFormat::Json:
        // JSON leaves the switch for the call below it, so each path through the function writes
        // one report.
        break;
    }
    WriteCollectionReportJson(dats, report, print);
}

} // namespace

int RunReport(Arguments arguments) {
    std::string complaint;
    const std::optional<ReportArguments> parsed = Parse(arguments, complaint);
    if (!parsed)
        return BadArguments(complaint);
    // Told before the work, not after it; the write itself never replaces a file either.
    if (parsed->fixdat && !NewFileFree(*parsed->fixdat))
        return kBadArguments;
    // Must outlive the report, whose writers and FixDatText are given the index again to go with
    // it.
    DatIndex dats;
    if (!LoadDats(parsed->dats, dats))
        return kBadArguments;

    std::vector<VerifyTarget> targets;
    // Every file is taken whatever its name, because a DAT entry held under an unusual extension
    // would otherwise be listed as missing.
    bool allRead = ExpandPaths(*parsed, FileChoice::EveryFile, targets);
    std::vector<VerifyOutcome> outcomes = VerifyThroughCache(targets, parsed->quiet);
    // FilesOf empties paths in outcomes and may clear allRead, so it comes after the check and
    // before the exit status is settled.
    const std::vector<CollectionFile> files = FilesOf(outcomes, allRead);
    // The choice is applied once, right after building, so the printed report, the unknown count
    // in the summary and the fixdat all speak of the same games.
    const CollectionReport report =
        ChosenGamesOf(BuildCollectionReport(dats, files), ChoiceOf(parsed->choice, dats));
    PrintReport(parsed->format, dats, report);
    // The files in no DAT are the report's unknown ones: no file is matched twice.
    VerifyTally tally = TallyOf(outcomes, nullptr);
    // The tally is made without the DATs, which leaves this count to be filled in from the report.
    // If the report lists 4 unknown files, the summary is given 4 as well, and the matching is not
    // done a second time.
    tally.notInDat = report.counts.unknown;
    PrintVerifySummary(tally, parsed->quiet);

    // Comes last, so that when the file cannot be created the report is already out in full and
    // the failure shows only as a message and in the exit status.
    if (parsed->fixdat) {
        // The result is an error number for strerror, with 0 for success.
        if (const int error =
                CreateWholeFile(*parsed->fixdat, FixDatText(dats, MissingEntries(report)))) {
            Complain(*parsed->fixdat + ": " + std::strerror(error));
            return kFailed;
        }
    }
    // Missing entries, duplicates and unknown files are findings and not failures; only something
    // that could not be read leads to kFailed here.
    return allRead ? kDone : kFailed;
}

} // namespace cartolux::rom
