#include "edit/ChangeUndo.h"

#include "edit/ChangeJournal.h"
#include "edit/ChangedFile.h"
#include "header/WritableRomFile.h"

#include <cerrno>
#include <vector>

namespace cartolux {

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
    if (ChangeOutcome readOnly = ReadOnlyRefusal(path))
        return readOnly;

    WritableRomFile rom(path, identity);
    if (ChangeOutcome problem = OpenProblem(path, rom))
        return problem;
    // The whole file as the change left it, not only its bytes: an undo over any later change
    // would make a file that never was.
    const std::optional<std::string> now = ChangedContentsSha1({rom, 0, {}});
    if (!now)
        return WriteFailure(path, rom.error() ? rom.error() : ENOMEM);
    if (*now != change->sha1)
        return ChangeProblem{ChangeProblem::Kind::Refusal, path + ": changed since; not undone"};

    const bool undone = journal.takeBack(change->id, [&] {
        if (rom.write(change->offset, change->before))
            return rom.close();
        WritableRomFile(path, rom.identity()).write(change->offset, change->after);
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
