/*
 * Carries out the steps that rename, report and verify have in common. Options are gathered into
 * one TargetOptions, its paths are expanded into a flat list of targets, and the list is checked
 * through the verification cache; the outcomes can then be tallied for a closing summary. Trouble
 * with a path or a DAT is named on standard error and handed back as false, so the calling command
 * chooses its own exit status.
 */
#include "RomTargets.h"

#include "Output.h"
#include "archive/ArchiveHeaderCache.h"
#include "cli/FileProgress.h"
#include "verify/VerifyCache.h"
#include "verify/VerifySummary.h"

#include <cstring>
#include <memory>

namespace cartolux::rom {

// False leaves into untouched, which lets a command try its own options next. Only --dat uses the
// value, and each one is added to those before it.
bool TakeTargetOption(std::string_view option, std::string_view value, TargetOptions& into) {
    if (option == "--dat")
        into.dats.emplace_back(value);
    else if (option == "--no-archives")
        into.archives = false;
    else if (option == "--quiet")
        into.quiet = true;
    else if (option == "-r" || option == "--recursive")
        into.recursive = true;
    else
        return false;
    return true;
}

bool ExpandPaths(const TargetOptions& options, FileChoice files,
                 std::vector<VerifyTarget>& targets) {
    // The archive header cache is opened at the first archive; the lists are kept for the next
    // run.
    DumpTargets found =
        CollectDumpTargets(options.paths, {.recursive = options.recursive,
                                           .archives = options.archives,
                                           .files = files,
                                           .archiveHeaders = [] {
                                               return std::make_shared<ArchiveHeaderCache>();
                                           }});
    for (const TargetProblem& problem : found.problems)
        Complain(FileReason(problem.path, std::strerror(problem.error)));
    SayUnreadSubfolders(found.unread);
    targets = std::move(found.targets);
    // Subfolders skipped for want of -r are mentioned above but do not count as a failure.
    return found.problems.empty();
}

void SayUnreadSubfolders(const std::vector<UnreadSubfolders>& unread) {
    for (const UnreadSubfolders& folder : unread)
        Complain(FileReason(folder.folder, std::to_string(folder.count) +
                                               (folder.count == 1 ? " subfolder" : " subfolders") +
                                               " not read (use -r)"));
}

std::vector<VerifyOutcome> VerifyThroughCache(const std::vector<VerifyTarget>& targets,
                                              bool quiet) {
    // The cache and the progress are handed over by address and by reference, so both must live
    // until VerifyFiles returns.
    VerifyCache cache;
    cli::FileProgress progress(targets.size(), quiet);
    return VerifyFiles(targets, {.threads = DefaultVerifyThreads(),
                                 .cache = &cache,
                                 .progress =
                                     [&](std::size_t done, std::size_t, std::size_t finished) {
                                         // done is a count while finished is an index into
                                         // targets. With several threads they need not agree: the
                                         // third file to finish may be targets[7].
                                         progress.update(done, TargetPath(targets[finished]));
                                     },
                                 .cancel = nullptr});
}

void PrintVerifySummary(const std::vector<VerifyOutcome>& outcomes, const DatIndex* dats,
                        bool quiet) {
    PrintVerifySummary(TallyOf(outcomes, dats), quiet);
}

void PrintVerifySummary(const VerifyTally& tally, bool quiet) {
    cli::PrintSummary(kProgram, VerifySummaryText(tally), quiet);
}

std::optional<std::vector<std::string>>
ReadDatOperands(Arguments arguments, std::span<const Option> options, const TakeOption& take,
                const std::vector<std::string>& dats, std::string& complaint) {
    std::optional<std::vector<std::string>> paths =
        ReadOperands(arguments, options, take, "PATH", complaint);
    // The caller's take fills dats while ReadOperands runs, so the test makes sense only after it.
    // A complaint about the arguments themselves comes first and is kept.
    if (paths && dats.empty()) {
        complaint = "no --dat given";
        return std::nullopt;
    }
    return paths;
}

bool LoadDats(const std::vector<std::string>& paths, DatIndex& dats) {
    // Stops at the first DAT that fails. An empty list succeeds and leaves the index as it was,
    // which verify relies on when no --dat is given.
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
