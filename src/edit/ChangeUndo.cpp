/*
 * Takes back a file's newest journaled change, either by renaming the file back or by writing the
 * old bytes over the new ones. The record is looked up by the file's identity, not its path, and
 * bytes are written only if the whole file's SHA-1 equals the recorded one. Both ways do their
 * work inside the callback given to the journal's takeBack, which ties dropping the record to the
 * file being put back.
 */
#include "edit/ChangeUndo.h"

#include "common/RenameNoReplace.h"
#include "edit/ChangeJournal.h"
#include "edit/ChangedFile.h"
#include "header/WritableRomFile.h"

#include <cerrno>
#include <vector>

namespace cartolux {

namespace {

// The file named back as it was before a rename of ours, never over a file that has that name.
ChangeOutcome UndoRename(const std::string& path, const RecordedChange& change,
                         ChangeJournal& journal) {
    int error = 0;
    const bool undone = journal.takeBack(change.id, [&] {
        error = RenameNoReplace(path, change.renamedFrom);
        return error == 0;
    });
    // `error` is set only by the callback, so a rename that failed is told apart here before
    // `undone`, which is false for it as well.
    if (error == EEXIST)
        return ChangeProblem{ChangeProblem::Kind::Refusal,
                             path + ": " + change.renamedFrom + " is taken; not undone"};
    if (error != 0)
        return WriteFailure(path, error);
    if (!undone)
        return ChangeProblem{ChangeProblem::Kind::Failure,
                             path + ": the change journal could not drop the change; not undone"};
    return std::nullopt;
}

} // namespace

ChangeOutcome UndoLastChange(const std::string& path) {
    int error = 0;
    const std::optional<FileIdentity> identity = IdentityOfPath(path, error);
    if (!identity)
        return WriteFailure(path, error);
    ChangeJournal journal;
    if (journal.problem())
        return ChangeProblem{ChangeProblem::Kind::Failure, path + ": " + *journal.problem()};
    const std::optional<RecordedChange> change = journal.last(*identity);
    if (!change)
        return ChangeProblem{ChangeProblem::Kind::Refusal, path + ": no change to undo"};
    // A rename has no bytes and no SHA-1 to compare, so it must branch off before the content
    // checks.
    if (!change->renamedFrom.empty())
        return UndoRename(path, *change, journal);
    if (ChangeOutcome readOnly = ReadOnlyRefusal(path))
        return readOnly;

    WritableRomFile rom(path, identity);
    if (ChangeOutcome problem = OpenProblem(path, rom))
        return problem;
    // The whole file as the change left it, not only its bytes: an undo over any later change
    // would make a file that never was.
    const std::optional<std::string> now = ChangedContentsSha1({rom, 0, {}});
    // ENOMEM stands in when the digest failed without a read error to report.
    if (!now)
        return WriteFailure(path, rom.error() ? rom.error() : ENOMEM);
    if (*now != change->sha1)
        return ChangeProblem{ChangeProblem::Kind::Refusal, path + ": changed since; not undone"};

    const bool undone = journal.takeBack(change->id, [&] {
        if (rom.write(change->offset, change->before))
            return rom.close();
        // A write that failed partway can leave old and new bytes mixed, so the change's own bytes
        // are written again through a second WritableRomFile; returning false keeps the record.
        WritableRomFile(path, rom.identity(), rom.writer()).write(change->offset, change->after);
        return false;
    });
    if (rom.error() != 0)
        return WriteFailure(path, rom.error());
    if (!undone)
        return ChangeProblem{ChangeProblem::Kind::Failure,
                             path + ": the change journal could not drop the change; not undone"};
    return std::nullopt;
}

} // namespace cartolux
