// cartolux-rom verify: is each dump good, and which game of the DATs is it?
#include "CommandArguments.h"
#include "Commands.h"
#include "Output.h"
#include "RomTargets.h"
#include "VerifyReport.h"
#include "dat/DatIndex.h"
#include "verify/DatMatches.h"
#include "verify/VerifyFiles.h"
#include "verify/VerifySummary.h"
#include "verify/VerifyTexts.h"

#include <optional>
#include <string>
#include <vector>

namespace cartolux::rom {

const std::string_view kVerifyUsage =
    "verify [--dat FILE]... [--format text|csv|json] [--no-archives] [-r] [--quiet]\n"
    "       [--strict] PATH...\n"
    "    checks each ROM file PATH and the ROM files of each folder PATH (with\n"
    "    --dat every file, whatever its name), in the order of Cartolux's list:\n"
    "    the internal checksum, CRC32, MD5 and SHA-1 of the data without the\n"
    "    copier header, and with --dat the game of the DAT files it matches;\n"
    "    --format json gives one object per line. The ROMs inside zip and 7z files\n"
    "    are checked too, unless --no-archives; -r or --recursive reads the\n"
    "    subfolders of each folder too, in name order, never through a link. On a\n"
    "    terminal it shows its progress on standard error, and it ends with a\n"
    "    summary there; --quiet shows neither. --strict exits 1 when a file is\n"
    "    bad: its checksum, or with --dat, in no DAT file\n";

namespace {

// 65536 bytes, a threshold and not a limit: the size is tested after a line is added, so 65500
// bytes plus a line of 100 go out together as 65600.
constexpr std::size_t kReportPiece = 64 * 1024;

// The shared options with the two that matter to verify alone; dats may stay empty here, unlike
// for rename and report.
struct VerifyArguments : TargetOptions {
    ReportFormat format = ReportFormat::Text;
    bool strict = false;
};

// The arguments, or the complaint about them.
std::optional<VerifyArguments> Parse(Arguments arguments, std::string& complaint) {
    VerifyArguments parsed;
    static constexpr Option kOptions[] = {
        Valued("--dat"),     Valued("--format"), Flag("--no-archives"), Flag("-r"),
        Flag("--recursive"), Flag("--quiet"),    Flag("--strict")};
    const auto take = [&parsed](std::string_view option,
                                std::string_view value) -> std::optional<std::string> {
        // After the shared options and --strict, only --format is left, so its value is looked up
        // without testing the name. A new option must be handled before that lookup.
        if (TakeTargetOption(option, value, parsed))
            return std::nullopt;
        if (option == "--strict") {
            parsed.strict = true;
            return std::nullopt;
        }
        const std::optional<ReportFormat> format = ReportFormatNamed(value);
        if (!format)
            return UnknownFormat(value);
        parsed.format = *format;
        return std::nullopt;
    };
    // Calls ReadOperands directly and not ReadDatOperands, because verify also works without a
    // DAT.
    std::optional<std::vector<std::string>> paths =
        ReadOperands(arguments, kOptions, take, "PATH", complaint);
    if (!paths)
        return std::nullopt;
    parsed.paths = std::move(*paths);
    return parsed;
}

// The text shows every match ("Game [baddump] +1"), JSON and CSV the first game's name alone.
std::optional<std::string> DatColumn(ReportFormat format, const DatIndex& dats,
                                     const DumpCheck& check) {
    const std::vector<DatEntry> matches = DatMatchesOf(dats, check);
    // No match gives an empty column in either branch, and the text form is built only when there
    // is something to show.
    if (format == ReportFormat::Text)
        return matches.empty() ? std::nullopt : std::optional(DatMatchesText(dats, matches));
    if (matches.empty())
        return std::nullopt;
    // front() is allowed because the empty case has returned. The name is copied into a string, so
    // the column does not depend on the index.
    return std::string(dats.game(matches.front()).name());
}

} // namespace

int RunVerify(Arguments arguments) {
    std::string complaint;
    const std::optional<VerifyArguments> parsed = Parse(arguments, complaint);
    if (!parsed)
        return BadArguments(complaint);

    DatIndex dats;
    // Without --dat this loads nothing and succeeds. The tests of parsed->dats.empty() further
    // down are what tell "no DAT given" from "a DAT given, but no match".
    if (!LoadDats(parsed->dats, dats))
        return kBadArguments;

    std::vector<VerifyTarget> targets;
    // The DAT column matches by hashes, whatever a file is called.
    bool allRead = ExpandPaths(
        *parsed, parsed->dats.empty() ? FileChoice::RomPatterns : FileChoice::EveryFile, targets);
    // The outcomes are complete before the first line is written, so the report follows the order
    // of the targets and not the order in which threads finish.
    const std::vector<VerifyOutcome> outcomes = VerifyThroughCache(targets, parsed->quiet);

    // Written in large pieces, not a write per file nor the whole report held at once; what was
    // written before a complaint comes before it.
    std::string report = ReportHead(parsed->format);
    for (const VerifyOutcome& outcome : outcomes) {
        // An unread file gets no line in the report, only the complaint. The run goes on, and
        // allRead makes it end in kFailed.
        if (!outcome.check) {
            Print(report);
            // Without this the lines just printed would go out again with the next piece.
            report.clear();
            Complain(FileReason(outcome.path, UnreadText(outcome.error)));
            allRead = false;
            continue;
        }
        // The column is empty both when no DAT was given and when the file matches none, and
        // DatColumn is not called in the first case.
        AddReportLine(report, parsed->format, outcome.path, *outcome.check,
                      parsed->dats.empty() ? std::nullopt
                                           : DatColumn(parsed->format, dats, *outcome.check));
        if (report.size() >= kReportPiece) {
            Print(report);
            report.clear();
        }
    }
    // Writes what stayed below the threshold. With no targets at all, this is where the report's
    // head is printed.
    Print(report);
    // Null tells the tally that no DAT was given. An empty index would instead stand for one in
    // which no file is found, and by the usage text --strict counts a file in no DAT as bad.
    const DatIndex* given = parsed->dats.empty() ? nullptr : &dats;
    PrintVerifySummary(outcomes, given, parsed->quiet);
    // Like sha1sum -c: a script can stop on a bad dump.
    if (parsed->strict && AnyBad(TallyOf(outcomes, given)))
        return kFailed;
    // A file or folder that could not be read fails the run even without --strict, while a bad
    // checksum alone does not.
    return allRead ? kDone : kFailed;
}

} // namespace cartolux::rom
