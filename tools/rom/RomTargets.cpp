#include "RomTargets.h"

#include "Output.h"
#include "archive/ArchiveHeaderCache.h"
#include "archive/ArchiveListing.h"
#include "cli/FileProgress.h"
#include "common/FileExists.h"
#include "common/FolderOpenError.h"
#include "library/RomFileList.h"
#include "verify/VerifyCache.h"
#include "verify/VerifySummary.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace cartolux::rom {

namespace {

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

} // namespace

bool TakeTargetOption(std::string_view option, std::string_view value, TargetOptions& into) {
    if (option == "--dat")
        into.dats.emplace_back(value);
    else if (option == "--no-archives")
        into.archives = false;
    else if (option == "--quiet")
        into.quiet = true;
    else
        return false;
    return true;
}

bool ExpandPaths(const std::vector<std::string>& paths, bool archives,
                 std::vector<VerifyTarget>& targets) {
    bool allRead = true;
    // Archives a folder holds are listed once; the lists are kept for the next run. The cache is
    // opened at the first folder that holds an archive.
    std::shared_ptr<ArchiveHeaderCache> archiveHeaders;
    const auto openArchiveHeaders = [&archiveHeaders] {
        if (!archiveHeaders)
            archiveHeaders = std::make_shared<ArchiveHeaderCache>();
        return archiveHeaders;
    };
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
        list.setArchiveRowsRead(false);
        list.setArchiveHeaders(openArchiveHeaders);
        list.setPath(path);
        // A folder that can be read but not searched lists no file it holds.
        if (const int error = list.error()) {
            Complain(FileReason(path, std::strerror(error)));
            allRead = false;
        }
        const std::string folder = path.back() == '/' ? path : path + '/';
        targets.reserve(targets.size() + list.items().size());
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

std::string VerifyErrorText(int error) {
    const std::string text = std::strerror(error);
    return error == EBADMSG ? "damaged archive (" + text + ")" : text;
}

std::vector<VerifyOutcome> VerifyThroughCache(const std::vector<VerifyTarget>& targets,
                                              bool quiet) {
    VerifyCache cache;
    cli::FileProgress progress(targets.size(), quiet);
    return VerifyFiles(targets, {.threads = DefaultVerifyThreads(),
                                 .cache = &cache,
                                 .progress =
                                     [&](std::size_t done, std::size_t) {
                                         progress.update(done, TargetPath(targets[done - 1]));
                                     },
                                 .cancel = nullptr});
}

void PrintVerifySummary(const std::vector<VerifyOutcome>& outcomes, const DatIndex* dats,
                        bool quiet) {
    cli::PrintSummary(kProgram, VerifySummaryText(TallyOf(outcomes, dats)), quiet);
}

std::optional<std::vector<std::string>>
ReadDatOperands(Arguments arguments, std::span<const Option> options, const TakeOption& take,
                const std::vector<std::string>& dats, std::string& complaint) {
    std::optional<std::vector<std::string>> paths =
        ReadOperands(arguments, options, take, "PATH", complaint);
    if (paths && dats.empty()) {
        complaint = "no --dat given";
        return std::nullopt;
    }
    return paths;
}

bool LoadDats(const std::vector<std::string>& paths, DatIndex& dats) {
    for (const std::string& path : paths) {
        std::string why;
        if (!dats.load(path, &why)) {
            Complain(FileReason(path, why));
            return false;
        }
    }
    return true;
}

} // namespace cartolux::rom
