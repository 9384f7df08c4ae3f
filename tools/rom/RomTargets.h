#pragma once

#include "CommandArguments.h"
#include "common/RomPatterns.h"
#include "dat/DatIndex.h"
#include "verify/DumpTargets.h"
#include "verify/VerifyFiles.h"
#include "verify/VerifySummary.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cartolux::rom {

// The options the commands over many dumps share: --dat FILE (any number of them),
// --no-archives, -r or --recursive, and --quiet.
struct TargetOptions {
    std::vector<std::string> dats;
    bool archives = true;
    bool recursive = false;
    bool quiet = false;
    std::vector<std::string> paths;
};

// Takes `option` into `into` when it is one of those; false for any other.
[[nodiscard]] bool TakeTargetOption(std::string_view option, std::string_view value,
                                    TargetOptions& into);

// Every dump to check, the paths walked by CollectDumpTargets as the options say: a folder
// giving its files (those `files` chooses) in the list's order, with its subfolders' when
// recursive, and an archive those inside it (unless --no-archives), each file once. False,
// each named on standard error, when a folder or an archive could not be read, or not whole;
// a folder whose subfolders hold files that were not read is said there too.
[[nodiscard]] bool ExpandPaths(const TargetOptions& options, FileChoice files,
                               std::vector<VerifyTarget>& targets);

// "FOLDER: N subfolders not read (use -r)" on standard error for each folder read alone whose
// subfolders hold files it would have taken.
void SayUnreadSubfolders(const std::vector<UnreadSubfolders>& unread);

// Every target checked through the verification cache on the default threads, in order, with
// its progress on a terminal unless `quiet` (cli::FileProgress).
[[nodiscard]] std::vector<VerifyOutcome>
VerifyThroughCache(const std::vector<VerifyTarget>& targets, bool quiet = false);

// "cartolux-rom: N files checked: ..." on standard error, unless `quiet`; DAT matches counted
// against `dats` when given.
void PrintVerifySummary(const std::vector<VerifyOutcome>& outcomes, const DatIndex* dats,
                        bool quiet);
// The same for a tally already made.
void PrintVerifySummary(const VerifyTally& tally, bool quiet);

// ReadOperands for a command that needs at least one --dat, its values gathered in `dats`.
[[nodiscard]] std::optional<std::vector<std::string>>
ReadDatOperands(Arguments arguments, std::span<const Option> options, const TakeOption& take,
                const std::vector<std::string>& dats, std::string& complaint);

// The DAT files in `dats`; false when one cannot be used, named on standard error as
// "FILE: reason".
[[nodiscard]] bool LoadDats(const std::vector<std::string>& paths, DatIndex& dats);

} // namespace cartolux::rom
