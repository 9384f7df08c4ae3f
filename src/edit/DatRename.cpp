#include "edit/DatRename.h"

#include "common/FileIdentity.h"
#include "common/RenameNoReplace.h"
#include "edit/ChangeJournal.h"
#include "verify/DatMatches.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <sys/stat.h>

namespace cartolux {

namespace {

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

bool IsFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.size() <= NAME_MAX &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

bool Exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

} // namespace

std::string FileNamePart(const std::string& path) {
    return path.substr(FolderPart(path).size());
}

std::vector<RenameCandidate> RenameCandidatesOf(const std::vector<VerifyTarget>& targets,
                                                const std::vector<VerifyOutcome>& outcomes,
                                                std::vector<VerifyOutcome>& unread) {
    std::vector<RenameCandidate> candidates;
    std::map<std::string, std::size_t> archiveAt; // an archive's candidate
    for (std::size_t i = 0; i < targets.size() && i < outcomes.size(); ++i) {
        const VerifyTarget& target = targets[i];
        if (target.entry) {
            const auto [at, fresh] = archiveAt.try_emplace(target.path, candidates.size());
            if (!fresh) {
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
        RenameStep step{
            RenameStep::Action::Unknown, candidate.path, {}, {}, candidate.check.key.inode};
        const std::vector<DatEntry> matches = DatMatchesOf(dats, candidate.check);
        if (candidate.archive && candidate.romsInside != 1) {
            step.action = RenameStep::Action::Kept;
            step.reason = "an archive of several ROMs";
        } else if (matches.empty()) {
            step.reason = "in no DAT";
        } else {
            const std::string name = DatFileName(dats, matches.front(), candidate);
            step.newPath = FolderPart(candidate.path) + name;
            if (name.empty())
                step = {RenameStep::Action::Refused,
                        candidate.path,
                        {},
                        "the DAT's name cannot be a file name",
                        step.inode};
            else if (step.newPath == candidate.path)
                step = {RenameStep::Action::Kept,
                        candidate.path,
                        {},
                        "named as in the DAT",
                        step.inode};
            else
                step.action = RenameStep::Action::Rename;
        }
        if (step.action == RenameStep::Action::Rename)
            ++wanted[step.newPath];
        steps.push_back(std::move(step));
    }
    for (RenameStep& step : steps) {
        if (step.action != RenameStep::Action::Rename)
            continue;
        if (wanted[step.newPath] > 1) {
            step.action = RenameStep::Action::Refused;
            step.reason = "another file would take the same name";
        } else if (Exists(step.newPath)) {
            step.action = RenameStep::Action::Refused;
            step.reason = "the name is taken";
        }
    }
    return steps;
}

int RenameToDatName(const RenameStep& step) {
    struct stat status {};
    if (::lstat(step.path.c_str(), &status) != 0)
        return errno;
    if (!S_ISREG(status.st_mode) || status.st_ino != step.inode)
        return ESTALE;
    return RenameNoReplace(step.path, step.newPath);
}

std::optional<std::string> RenameJournaled(const RenameStep& step) {
    int error = 0;
    const std::optional<FileIdentity> identity = IdentityOfPath(step.path, error);
    if (!identity)
        return std::strerror(error);
    ChangeJournal journal;
    const std::optional<std::int64_t> id =
        journal.problem() ? std::nullopt
                          : journal.record({0, *identity, step.newPath, 0, {}, {}, {}, step.path});
    if (!id)
        return *journal.problem();
    if (const int failure = RenameToDatName(step)) {
        journal.forget(*id);
        return std::strerror(failure);
    }
    return std::nullopt;
}

RenamePlanRow RenamePlanRowOf(const RenameStep& step) {
    return {FileNamePart(step.path), step.newPath.empty() ? "" : FileNamePart(step.newPath),
            step.reason};
}

std::size_t RenamesIn(const std::vector<RenameStep>& steps) {
    std::size_t count = 0;
    for (const RenameStep& step : steps)
        count += step.action == RenameStep::Action::Rename ? 1 : 0;
    return count;
}

std::string RenameStepText(const RenameStep& step, bool dryRun) {
    switch (step.action) {
    case RenameStep::Action::Rename:
        return std::string(dryRun ? "would rename " : "renamed ") + step.path + " -> " +
               step.newPath;
    case RenameStep::Action::Unknown:
        return "unknown " + step.path;
    case RenameStep::Action::Kept:
    case RenameStep::Action::Refused:
        break;
    }
    return "kept " + step.path;
}

} // namespace cartolux
