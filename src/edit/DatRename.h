#pragma once

#include "dat/DatIndex.h"
#include "edit/Companions.h"
#include "verify/DumpCheck.h"
#include "verify/VerifyFiles.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cartolux {

// A file that may take its DAT name: a loose ROM file, or an archive with the check of its one
// ROM. An archive of several ROMs has no name of the DAT to take.
struct RenameCandidate {
    std::string path;
    bool archive = false;
    std::size_t romsInside = 0; // of an archive
    DumpCheck check;            // of the file, or of the archive's one ROM
};

// A candidate for each loose file and each archive of the verified targets (an archive's entries
// side by side, as a folder lists them), in their order; the outcomes that could not be read go
// to `unread` instead.
[[nodiscard]] std::vector<RenameCandidate>
RenameCandidatesOf(const std::vector<VerifyTarget>& targets,
                   const std::vector<VerifyOutcome>& outcomes, std::vector<VerifyOutcome>& unread);

// What becomes of one file.
struct RenameStep {
    enum class Action {
        Rename,  // to `newPath`
        Kept,    // it has its name already, or is an archive of several ROMs
        Unknown, // no entry of the DATs matches it
        Refused, // the name it would get is taken, or is no file name: `reason` says which
    };
    Action action = Action::Unknown;
    std::string path;
    std::string newPath; // for Rename and Refused
    std::string reason;  // why it is not renamed
    std::uint64_t inode = 0;
    std::vector<Companion> companions; // that go with a renamed file
};

// The name a matched file takes, in its own folder: a loose file the base name of the entry's
// rom name with its own extension ("x.smc" matched to "Game (USA).sfc" gives "Game (USA).smc"),
// an archive its game's name and its own extension. Empty when the DAT's name cannot be a file
// name (a "/" in it, "." or "..", a control character, longer than a name may be).
[[nodiscard]] std::string DatFileName(const DatIndex& dats, const DatEntry& entry,
                                      const RenameCandidate& candidate);

// The plan for every candidate, by its first match, each renamed file with its companions: a
// name another file has, or that two files would take, is refused to each of them, and so is a
// symbolic link (the file it leads to is what the DAT names).
[[nodiscard]] std::vector<RenameStep> PlanDatRenames(const DatIndex& dats,
                                                     std::span<const RenameCandidate> candidates);

// Renames a planned step's file, never over a file (RenameNoReplace), and only while it is the
// file that was read (its inode). 0, or the errno: EEXIST
// for a name taken since, ESTALE for a file replaced since.
[[nodiscard]] int RenameToDatName(const RenameStep& step);

// The rename plan as a table shows it: the file's name, the name it takes (or would), the names
// of its companions that go with it, and why not.
using RenamePlanRow = std::array<std::string, 4>;
[[nodiscard]] RenamePlanRow RenamePlanRowOf(const RenameStep& step);

// How many of the steps would rename a file.
[[nodiscard]] std::size_t RenamesIn(const std::vector<RenameStep>& steps);

// The last part of a path.
[[nodiscard]] std::string FileNamePart(const std::string& path);

// "renamed OLD -> NEW", "kept NAME", "unknown NAME", or for a refusal "kept NAME"; with
// `dryRun` a rename is "would rename OLD -> NEW". Control characters of the names escaped.
[[nodiscard]] std::string RenameStepText(const RenameStep& step, bool dryRun);

// The same for a companion that goes, or would go, with its ROM: "renamed OLD -> NEW".
[[nodiscard]] std::string CompanionText(const Companion& companion, bool dryRun);

} // namespace cartolux
