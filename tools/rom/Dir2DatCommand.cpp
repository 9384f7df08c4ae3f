// cartolux-rom dir2dat: a DAT of the files given, to check them against later.
#include "CommandArguments.h"
#include "Commands.h"
#include "Output.h"
#include "RomTargets.h"
#include "common/WholeFile.h"
#include "verify/Dir2Dat.h"
#include "verify/VerifyTexts.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace cartolux::rom {

const std::string_view kDir2DatUsage =
    "dir2dat [-r] [-o OUT] [--name NAME] [--no-archives] [--quiet]\n"
    "        PATH...\n"
    "    writes a Logiqx XML DAT of the files PATH and every file of the folders\n"
    "    PATH (with -r or --recursive of their subfolders too) to standard output\n"
    "    or to OUT, never over a file that is there: one game per file, or per\n"
    "    zip or 7z file with its entries (unless --no-archives), named by the\n"
    "    file's name without its extension, with the size, CRC32, MD5 and SHA-1\n"
    "    of the data without the copier header. --name names the DAT (the first\n"
    "    PATH's name by default); --quiet shows no progress and no summary\n";

namespace {

// Derives from TargetOptions so that TakeTargetOption can fill it and ExpandPaths can read it
// directly. An `output` without a value means standard output, and a `name` without one means the
// first path's name.
struct Dir2DatArguments : TargetOptions {
    std::optional<std::string> output;
    std::optional<std::string> name;
};

std::optional<Dir2DatArguments> Parse(Arguments arguments, std::string& complaint) {
    Dir2DatArguments parsed;
    static constexpr Option kOptions[] = {
        Valued("-o"),        Valued("--name"),      Flag("-r"),
        Flag("--recursive"), Flag("--no-archives"), Flag("--quiet")};
    const auto take = [&parsed](std::string_view option,
                                std::string_view value) -> std::optional<std::string> {
        // The shared options are taken first, so what gets past this is treated as -o or --name. A
        // further option in kOptions needs its own branch before the lines below, or its value
        // would end up as the DAT's name.
        if (TakeTargetOption(option, value, parsed))
            return std::nullopt;
        if (value.empty())
            return "option '" + std::string(option) + "' needs " +
                   (option == "-o" ? "a file name" : "a name");
        (option == "-o" ? parsed.output : parsed.name) = value;
        return std::nullopt;
    };
    std::optional<std::vector<std::string>> paths =
        ReadOperands(arguments, kOptions, take, "PATH", complaint);
    if (!paths)
        return std::nullopt;
    parsed.paths = std::move(*paths);
    return parsed;
}

} // namespace

int RunDir2Dat(Arguments arguments) {
    std::string complaint;
    const std::optional<Dir2DatArguments> parsed = Parse(arguments, complaint);
    if (!parsed)
        return BadArguments(complaint);
    // Asked before any path is expanded or read, so a name that is taken costs no long run.
    // NewFileFree has already said why.
    if (parsed->output && !NewFileFree(*parsed->output))
        return kBadArguments;

    std::vector<VerifyTarget> targets;
    // False here is kept to the end: the files that could be read still make a DAT, and only the
    // exit status tells that some are absent.
    bool allRead = ExpandPaths(*parsed, FileChoice::EveryFile, targets);
    const std::vector<VerifyOutcome> outcomes = VerifyThroughCache(targets, parsed->quiet);
    for (const VerifyOutcome& outcome : outcomes) {
        // An outcome without a check is a file that could not be read. It is named and the run
        // goes on.
        if (!outcome.check) {
            Complain(FileReason(outcome.path, UnreadText(outcome.error)));
            allRead = false;
        }
    }
    // front() needs at least one path, which ReadOperands guarantees by refusing arguments without
    // operands. The default name is worked out even when --name is given, as value_or evaluates
    // its argument first.
    const std::string dat =
        Dir2DatText(parsed->name.value_or(Dir2DatName(parsed->paths.front())), targets, outcomes);
    PrintVerifySummary(outcomes, nullptr, parsed->quiet);
    if (!parsed->output) {
        Print(dat);
    } else if (const int error = CreateWholeFile(*parsed->output, dat)) {
        Complain(FileReason(*parsed->output, std::strerror(error)));
        return kFailed;
    }
    return allRead ? kDone : kFailed;
}

} // namespace cartolux::rom
