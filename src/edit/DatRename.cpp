#include "edit/DatRename.h"

#include "common/EscapedText.h"
#include "common/FileIdentity.h"
#include "common/FileKey.h"
#include "common/FreeFileName.h"
#include "common/RenameNoReplace.h"
#include "edit/ChangeRun.h"
#include "verify/DatMatches.h"
#include "verify/VerifyCache.h"
#include "verify/VerifyFiles.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sys/stat.h>

namespace cartolux {

namespace {

// Keeps the final slash, so folder plus name spells a path as it was given. "x.smc" has an empty
// folder part and stays relative, which PlanDatRenames needs when it compares old and new paths as
// text.
std::string FolderPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// ".smc" of "x.smc"; nothing for a name without one or a hidden name's leading dot.
std::string ExtensionOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

// A DAT's rom name may name folders, with either slash.
std::string RomBaseName(std::string_view romName) {
    const std::size_t slash = romName.find_last_of("/\\");
    const std::string base(slash == std::string::npos ? romName : romName.substr(slash + 1));
    return base.substr(0, base.size() - ExtensionOf(base).size());
}

// A name that shows as itself: no terminal escape or line break can hide in it.
bool IsFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.size() <= NAME_MAX &&
           name.find('/') == std::string::npos && !HoldsControlCharacter(name);
}

bool IsLink(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

} // namespace

std::string FileNamePart(const std::string& path) {
    return path.substr(FolderPart(path).size());
}

// Outcomes are matched to targets by index, so both lists must be in the same order; the surplus
// of the longer one is ignored.
std::vector<RenameCandidate> RenameCandidatesOf(const std::vector<VerifyTarget>& targets,
                                                const std::vector<VerifyOutcome>& outcomes,
                                                std::vector<VerifyOutcome>& unread) {
    std::vector<RenameCandidate> candidates;
    std::map<std::string, std::size_t> archiveAt; // an archive's candidate
    for (std::size_t i = 0; i < targets.size() && i < outcomes.size(); ++i) {
        const VerifyTarget& target = targets[i];
        if (target.entry) {
            // The position is noted before the check is looked at: it is where the candidate will
            // stand if this first entry was read. Later entries of the same archive find it here
            // and only raise romsInside, so the check kept is that of the first entry.
            const auto [at, fresh] = archiveAt.try_emplace(target.path, candidates.size());
            if (!fresh) {
                // False for the SIZE_MAX mark of an archive whose first entry could not be read,
                // which has no candidate to count in.
                if (at->second < candidates.size())
                    ++candidates[at->second].romsInside;
                continue;
            }
        }
        if (!outcomes[i].check) {
            unread.push_back(outcomes[i]);
            if (target.entry)
                archiveAt[target.path] = SIZE_MAX; // its other entries count for nothing
            continue;
        }
        candidates.push_back({target.path, target.entry.has_value(), 1, *outcomes[i].check});
    }
    return candidates;
}

std::string DatFileName(const DatIndex& dats, const DatEntry& entry,
                        const RenameCandidate& candidate) {
    const std::string ownName = FileNamePart(candidate.path);
    const std::string stem = candidate.archive ? std::string(dats.game(entry).name())
                                               : RomBaseName(dats.rom(entry).name());
    const std::string name = stem + ExtensionOf(ownName);
    return IsFileName(name) && !stem.empty() ? name : std::string();
}

std::vector<RenameStep> PlanDatRenames(const DatIndex& dats,
                                       std::span<const RenameCandidate> candidates) {
    std::vector<RenameStep> steps;
    std::map<std::string, std::size_t> wanted; // how many files would take each path
    for (const RenameCandidate& candidate : candidates) {
        RenameStep step;
        step.path = candidate.path;
        step.inode = candidate.check.key.inode;
        const std::vector<DatEntry> matches = DatMatchesOf(dats, candidate.check);
        if (candidate.archive && candidate.romsInside != 1) {
            step.action = RenameStep::Action::Kept;
            step.reason = "an archive of several ROMs";
        } else if (matches.empty()) {
            step.reason = "in no DAT";
        } else {
            const std::string name = DatFileName(dats, matches.front(), candidate);
            step.newPath = FolderPart(candidate.path) + name;
            step.action = name.empty()                     ? RenameStep::Action::Refused
                          : step.newPath == candidate.path ? RenameStep::Action::Kept
                                                           : RenameStep::Action::Rename;
            if (step.action != RenameStep::Action::Rename)
                step.newPath.clear();
            if (name.empty())
                step.reason = "the DAT's name cannot be a file name";
            else if (step.action == RenameStep::Action::Kept)
                step.reason = "named as in the DAT";
        }
        if (step.action == RenameStep::Action::Rename)
            ++wanted[step.newPath];
        steps.push_back(std::move(step));
    }
    CompanionFinder companions;
    for (RenameStep& step : steps) {
        if (step.action != RenameStep::Action::Rename)
            continue;
        if (wanted[step.newPath] > 1) {
            step.action = RenameStep::Action::Refused;
            step.reason = "another file would take the same name";
        } else if (NameTaken(step.newPath)) {
            step.action = RenameStep::Action::Refused;
            step.reason = "the name is taken";
        } else if (IsLink(step.path)) {
            // Its name is the link's, its bytes another file's: neither is what the DAT names.
            step.action = RenameStep::Action::Refused;
            step.reason = "it is a symbolic link; rename the file it leads to";
        } else {
            step.companions = companions.of(step.path, step.newPath);
        }
    }
    // A companion goes with its ROM: it is no file of its own that no DAT knows.
    std::set<std::string> going;
    for (const RenameStep& step : steps) {
        for (const Companion& companion : step.companions)
            going.insert(companion.path);
    }
    std::erase_if(steps, [&going](const RenameStep& step) {
        return step.action == RenameStep::Action::Unknown && going.contains(step.path);
    });
    return steps;
}

int RenameToDatName(const RenameStep& step) {
    struct stat status {};
    if (::lstat(step.path.c_str(), &status) != 0)
        return errno;
    // A symbolic link put in the file's place fails the first test, as lstat describes the link
    // itself.
    if (!S_ISREG(status.st_mode) || status.st_ino != step.inode)
        return ESTALE;
    return RenameNoReplace(step.path, step.newPath);
}

RenamePlanRow RenamePlanRowOf(const RenameStep& step) {
    std::string companions;
    for (const Companion& companion : step.companions)
        companions += (companions.empty() ? "" : ", ") + FileNamePart(companion.path);
    return {FileNamePart(step.path), step.newPath.empty() ? "" : FileNamePart(step.newPath),
            companions, step.reason};
}

std::size_t RenamesIn(const std::vector<RenameStep>& steps) {
    std::size_t count = 0;
    for (const RenameStep& step : steps)
        count += step.action == RenameStep::Action::Rename ? 1 : 0;
    return count;
}

namespace {

std::string RenameText(const std::string& from, const std::string& to, bool dryRun) {
    return std::string(dryRun ? "would rename " : "renamed ") + EscapedText(from) + " -> " +
           EscapedText(to);
}

} // namespace

std::string RenameStepText(const RenameStep& step, bool dryRun) {
    switch (step.action) {
    case RenameStep::Action::Rename:
        return RenameText(step.path, step.newPath, dryRun);
    case RenameStep::Action::Unknown:
        return "unknown " + EscapedText(step.path);
    case RenameStep::Action::Kept:
    case RenameStep::Action::Refused:
        break;
    }
    return "kept " + EscapedText(step.path);
}

std::string CompanionText(const Companion& companion, bool dryRun) {
    return RenameText(companion.path, companion.newPath, dryRun);
}

} // namespace cartolux
