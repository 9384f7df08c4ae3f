// cartolux-rom undo: a file's last change taken back, or the last run, from the journal every
// change goes to.
#include "CommandArguments.h"
#include "Commands.h"
#include "Output.h"
#include "common/EscapedText.h"
#include "edit/ChangeUndo.h"
#include "verify/VerifyCache.h"
#include "verify/VerifyFiles.h"

#include <optional>
#include <string>
#include <vector>

namespace cartolux::rom {

const std::string_view kUndoUsage =
    "undo FILE...\n"
    "undo --last-run\n"
    "    puts back the bytes that the last change Cartolux made to each FILE\n"
    "    replaced (fix-checksum here; Write, Clean Header and Fix checksum in the\n"
    "    window), only while the file holds exactly what that change wrote, or\n"
    "    gives a file renamed by rename its old name back, with the files that\n"
    "    were renamed along with it; the change is then forgotten, so undo again\n"
    "    takes back the one before. --last-run takes back the latest run (a\n"
    "    rename of many files, an organize): moved files go back, files it wrote\n"
    "    that are still as written are removed, and each file changed since is\n"
    "    named and kept\n";

namespace {

// One line for each part taken back: "undone b.sfc -> a.sfc" for a file that went back to a.sfc,
// "removed x/" with a slash for a folder, and "undone a.sfc" for restored bytes, which leave the
// switch for the last return.
std::string UndoneText(const UndonePart& part) {
    switch (part.kind) {
    case ChangeKind::Bytes:
        break;
    case ChangeKind::Moved:
    case ChangeKind::Cleaned:
        return "undone " + EscapedText(part.path) + " -> " + EscapedText(part.backTo);
    case ChangeKind::Written:
        return "removed " + EscapedText(part.path);
    case ChangeKind::FolderMade:
        return "removed " + EscapedText(part.path) + "/";
    }
    return "undone " + EscapedText(part.path);
}

// Prints what was taken back, names what was not: kDone when nothing was refused.
int Report(const UndoResult& result, VerifyCache& cache) {
    // Parts taken back are printed before the problems are named, as one result can hold both when
    // a run is only partly undone.
    for (const UndonePart& part : result.undone) {
        // The bytes are those of before, which the cache may not tell from the changed ones.
        if (part.kind == ChangeKind::Bytes)
            cache.forget(CachePath(part.path));
        Print(UndoneText(part) + "\n");
    }
    // Done whether or not there were problems, so that renames which did succeed reach the cache.
    cache.carry(result.renamed);
    // A problem without a path is about no single file, and its reason stands alone instead of
    // following an empty name and a colon.
    for (const ChangeProblem& problem : result.problems)
        Complain(problem.path.empty() ? problem.reason : FileReason(problem.path, problem.reason));
    return result.problems.empty() ? kDone : kFailed;
}

} // namespace

int RunUndo(Arguments arguments) {
    bool lastRun = false;
    // With a single option in the list, the callback below need not look at which one it was
    // given. A second option would require it to test the name.
    static constexpr Option kOptions[] = {Flag("--last-run")};
    const cli::Reading reading =
        cli::ReadArguments(arguments, kOptions, [&lastRun](std::string_view, std::string_view) {
            lastRun = true;
            return std::optional<std::string>();
        });
    if (reading.complaint)
        return BadArguments(*reading.complaint);
    // The two forms exclude each other: either files are named or the last run is meant, and
    // giving both or neither is a usage error before anything is changed.
    if (lastRun && !reading.operands.empty())
        return BadArguments("--last-run takes no FILE");
    if (!lastRun && reading.operands.empty())
        return BadArguments("no FILE given");
    // One cache serves all the files of this call and is opened only once the arguments have been
    // accepted.
    VerifyCache cache;
    if (lastRun)
        return Report(TakeBackLastRun(), cache);
    int status = kDone;
    // A refused file does not stop the ones after it, and the failure sticks: with three files and
    // the second refused, status goes kDone, kFailed, kFailed.
    for (const std::string& file : reading.operands)
        status = Report(TakeBackLastChange(file), cache) == kDone ? status : kFailed;
    return status;
}

} // namespace cartolux::rom
