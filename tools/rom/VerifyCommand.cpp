// cartolux-rom verify: is each dump good, and which game of the DATs is it?
#include "CommandArguments.h"
#include "Commands.h"
#include "Output.h"
#include "VerifyReport.h"
#include "archive/ArchiveHeaderCache.h"
#include "archive/ArchiveListing.h"
#include "cli/FileProgress.h"
#include "common/FolderOpenError.h"
#include "library/RomFileList.h"
#include "verify/DatIndex.h"
#include "verify/VerifyCache.h"
#include "verify/VerifyFiles.h"
#include "verify/VerifySummary.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace cartolux::rom {

const std::string_view kVerifyUsage =
    "verify [--dat FILE]... [--format text|csv|json] [--no-archives] [--quiet] PATH...\n"
    "    checks each ROM file PATH and the ROM files of each folder PATH, in the\n"
    "    order of Cartolux's list: the internal checksum, CRC32, MD5 and SHA-1 of\n"
    "    the data without the copier header, and with --dat the game of the DAT\n"
    "    files whose SHA-1 it has; --format json gives one object per line. The\n"
    "    ROMs inside zip and 7z files are checked too, unless --no-archives. On a\n"
    "    terminal it shows its progress on standard error, and it ends with a\n"
    "    summary there; --quiet shows neither\n";

namespace {

struct VerifyArguments {
    std::vector<std::string> dats;
    ReportFormat format = ReportFormat::Text;
    bool archives = true;
    bool quiet = false;
    std::vector<std::string> paths;
};

std::optional<ReportFormat> FormatNamed(std::string_view name) {
    if (name == "text")
        return ReportFormat::Text;
    if (name == "csv")
        return ReportFormat::Csv;
    if (name == "json")
        return ReportFormat::Json;
    return std::nullopt;
}

// The arguments, or the complaint about them.
std::optional<VerifyArguments> Parse(Arguments arguments, std::string& complaint) {
    VerifyArguments parsed;
    static constexpr Option kOptions[] = {Valued("--dat"), Valued("--format"),
                                          Flag("--no-archives"), Flag("--quiet")};
    const auto take = [&parsed](std::string_view option,
                                std::string_view value) -> std::optional<std::string> {
        if (option == "--dat") {
            parsed.dats.emplace_back(value);
        } else if (option == "--no-archives") {
            parsed.archives = false;
        } else if (option == "--quiet") {
            parsed.quiet = true;
        } else if (const std::optional<ReportFormat> format = FormatNamed(value)) {
            parsed.format = *format;
        } else {
            return "--format takes text, csv or json, not " + std::string(value);
        }
        return std::nullopt;
    };
    std::optional<std::vector<std::string>> paths =
        ReadOperands(arguments, kOptions, take, "PATH", complaint);
    if (!paths)
        return std::nullopt;
    parsed.paths = std::move(*paths);
    return parsed;
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The ROMs inside an archive named on the command line; false, said, when it cannot be read.
bool ExpandArchive(const std::string& path, std::vector<VerifyTarget>& targets) {
    int error = 0;
    const std::optional<std::vector<ArchiveEntry>> entries = ListRomEntries(path, error);
    if (!entries) {
        Complain(FileReason(path, std::strerror(error)));
        return false;
    }
    for (const ArchiveEntry& entry : *entries)
        targets.push_back({path, entry});
    return true;
}

// Every dump to check, a folder giving its ROMs in the list's order and an archive those inside
// it; false when a folder or an archive could not be read, or not whole.
bool ExpandPaths(const std::vector<std::string>& paths, bool archives,
                 std::vector<VerifyTarget>& targets) {
    bool allRead = true;
    // Archives a folder holds are listed once; the lists are kept for the next run.
    const auto archiveHeaders = std::make_shared<ArchiveHeaderCache>();
    for (const std::string& path : paths) {
        if (!IsFolder(path)) {
            if (archives && IsArchiveName(path))
                allRead = ExpandArchive(path, targets) && allRead;
            else
                targets.push_back({path, std::nullopt});
            continue;
        }
        if (const int error = FolderOpenError(path)) {
            Complain(FileReason(path, std::strerror(error)));
            allRead = false;
            continue;
        }
        RomFileList list;
        list.setArchives(archives);
        list.setArchiveHeaders(archiveHeaders);
        list.setPath(path);
        // A folder that can be read but not searched lists no file it holds.
        if (const int error = list.error()) {
            Complain(FileReason(path, std::strerror(error)));
            allRead = false;
        }
        const std::string folder = path.back() == '/' ? path : path + '/';
        for (const RomItem& item : list.items()) {
            if (item.archiveError != 0) {
                Complain(FileReason(folder + item.fileName, std::strerror(item.archiveError)));
                allRead = false;
                continue;
            }
            targets.push_back({folder + item.fileName, item.entry});
        }
    }
    return allRead;
}

// An archive whose data does not fit its CRC32 or its sizes says so in plain words.
std::string VerifyErrorText(int error) {
    const std::string text = std::strerror(error);
    return error == EBADMSG ? "damaged archive (" + text + ")" : text;
}

} // namespace

int RunVerify(Arguments arguments) {
    std::string complaint;
    const std::optional<VerifyArguments> parsed = Parse(arguments, complaint);
    if (!parsed)
        return BadArguments(complaint);

    DatIndex dats;
    for (const std::string& dat : parsed->dats) {
        std::string why;
        if (!dats.load(dat, &why)) {
            Complain(FileReason(dat, why));
            return kFailed;
        }
    }

    std::vector<VerifyTarget> targets;
    bool allRead = ExpandPaths(parsed->paths, parsed->archives, targets);
    VerifyCache cache;
    std::vector<VerifyOutcome> outcomes;
    {
        cli::FileProgress progress(targets.size(), parsed->quiet);
        outcomes = VerifyFiles(
            targets,
            {.threads = DefaultVerifyThreads(),
             .cache = &cache,
             .progress = [&](std::size_t done,
                             std::size_t) { progress.update(done, TargetPath(targets[done - 1])); },
             .cancel = nullptr});
    }

    Print(ReportHead(parsed->format));
    for (const VerifyOutcome& outcome : outcomes) {
        if (!outcome.check) {
            Complain(FileReason(outcome.path, VerifyErrorText(outcome.error)));
            allRead = false;
            continue;
        }
        const std::optional<std::string> game =
            parsed->dats.empty() ? std::nullopt : dats.gameOf(outcome.check->digest.sha1);
        Print(ReportLine(parsed->format, outcome.path, *outcome.check, game));
    }
    cli::PrintSummary(kProgram,
                      VerifySummaryText(TallyOf(outcomes, parsed->dats.empty() ? nullptr : &dats)),
                      parsed->quiet);
    return allRead ? kDone : kFailed;
}

} // namespace cartolux::rom
