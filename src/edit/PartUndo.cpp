#include "edit/PartUndo.h"

#include "common/FileIdentity.h"
#include "common/Folders.h"
#include "common/FreeFileName.h"
#include "common/RenameNoReplace.h"
#include "common/TemporaryFile.h"
#include "common/WholeFile.h"
#include "edit/ChangedFile.h"
#include "edit/RacedWrite.h"
#include "header/WritableRomFile.h"
#include "verify/VerifyFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace cartolux {

namespace {

constexpr const char* kChangedSince = "changed since; not undone";
constexpr const char* kChangedMeanwhile = "changed while undoing; not undone";

PartUndo Outcome(PartUndo::State state, ChangeProblem problem = {}) {
    PartUndo undo;
    undo.state = state;
    undo.problem = std::move(problem);
    return undo;
}

PartUndo Refused(const std::string& path, const std::string& reason) {
    return Outcome(PartUndo::State::Refused,
                   NamedProblem(ChangeProblem::Kind::Refusal, path, reason));
}

PartUndo Failed(const std::string& path, int error) {
    return Outcome(PartUndo::State::Failed, WriteFailure(path, error));
}

PartUndo Problem(const ChangeProblem& problem) {
    return Outcome(problem.kind == ChangeProblem::Kind::Failure ? PartUndo::State::Failed
                                                                : PartUndo::State::Refused,
                   problem);
}

PartUndo UndoBytes(const RecordedChange& part, const std::string& path,
                   const PositionalWrite& write) {
    if (const ChangeOutcome readOnly = ReadOnlyRefusal(path))
        return Problem(*readOnly);
    WritableRomFile rom(path, part.identity, write);
    if (const ChangeOutcome problem = OpenProblem(path, rom))
        return Problem(*problem);
    const WrittenPlace place(rom, part.offset, part.before.size());
    std::vector<std::uint8_t> now(part.after.size());
    rom.read(part.offset, now);
    if (rom.error() != 0)
        return Failed(path, rom.error());
    // The whole file as the change left it, not only its bytes: an undo over any later change
    // would make a file that never was.
    if (now != part.after) {
        // Taken back already, or never written: with the change made it would be that image.
        const std::optional<std::string> made = ChangedContentsSha1({rom, part.offset, part.after});
        if (now == part.before && made == part.sha1)
            return Outcome(PartUndo::State::NeverMade);
        return rom.error() ? Failed(path, rom.error()) : Refused(path, kChangedSince);
    }
    const std::optional<std::string> sha1 = ChangedContentsSha1({rom, 0, {}});
    const std::optional<std::string> restored =
        ChangedContentsSha1({rom, part.offset, part.before});
    if (!sha1 || !restored)
        return Failed(path, rom.error() ? rom.error() : ENOMEM);
    if (*sha1 != part.sha1)
        return Refused(path, kChangedSince);
    // Another program may have written it while it was read.
    if (rom.keyNow() != rom.openedKey() || !place.unchanged(rom))
        return rom.error() ? Failed(path, rom.error()) : Refused(path, kChangedMeanwhile);
    if (!rom.write(part.offset, part.before)) {
        const int error = rom.error();
        WritableRomFile(path, rom.identity(), rom.writer()).write(part.offset, part.after);
        return Failed(path, error);
    }
    // Or in the moment before the write.
    if (!IsExactly(rom, *restored)) {
        place.putBackIfAlone(rom, part.before, part.after);
        return rom.error() ? Failed(path, rom.error()) : Refused(path, kChangedMeanwhile);
    }
    if (!rom.close())
        return Failed(path, rom.error());
    return Outcome(PartUndo::State::Undone);
}

// The file at `from` copied to `to`, which must not exist, and read back: a move across file
// systems taken back. 0 or the errno.
int CopyBack(const std::string& from, const std::string& to, const std::string& sha1) {
    const int source = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (source < 0)
        return errno;
    struct stat status {};
    int error = ::fstat(source, &status) == 0 ? 0 : errno;
    TemporaryFile copy(FolderOf(to), status.st_mode & 07777);
    error = error != 0 ? error : copy.error();
    char buffer[1 << 16];
    while (error == 0) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        error = WriteAll(copy.fd(), {buffer, static_cast<std::size_t>(got)});
    }
    ::close(source);
    if (error == 0)
        error = copy.create(to);
    if (error == 0 && !FileHoldsSha1(to, sha1)) {
        ::unlink(to.c_str());
        error = EIO;
    }
    return error;
}

PartUndo UndoMove(const RecordedChange& part, const std::string& path) {
    const std::string& from = part.renamedFrom;
    // Moved by a copy, the file left behind is the same bytes under another inode.
    const bool byCopy = !part.sha1.empty();
    // Where it is: its new name, or another name it was given since (never its old one).
    std::string at = part.path;
    if (!NamesFile(at, part.identity))
        at = path != from && NamesFile(path, part.identity) ? path : std::string();
    const bool left = byCopy ? FileHoldsSha1(from, part.sha1) : NamesFile(from, part.identity);
    if (at.empty())
        return left ? Outcome(PartUndo::State::NeverMade)
                    : Refused(part.path, "moved or changed since; not undone");
    // Under both names, as a kill between the link and the unlink (or the copy and the removal)
    // leaves it: the new name goes.
    if (left) {
        if (byCopy && !FileHoldsSha1(at, part.sha1))
            return Refused(at, kChangedSince);
        return ::unlink(at.c_str()) == 0 ? Outcome(PartUndo::State::Undone) : Failed(at, errno);
    }
    const std::optional<FileKey> key = QueryFileKey(at);
    int error = RenameNoReplace(at, from);
    if (error == ENOENT && NameTaken(at) && MakeFolders(FolderOf(from)) == 0)
        error = RenameNoReplace(at, from);
    if (error == EXDEV) {
        int shaError = 0;
        const std::optional<std::string> sha1 =
            byCopy ? std::optional(part.sha1) : FileContentsSha1(at, shaError);
        error = !sha1 ? shaError : CopyBack(at, from, *sha1);
        if (error == 0 && ::unlink(at.c_str()) != 0)
            error = errno;
    }
    if (error == EEXIST)
        return Refused(at, from + " is taken; not undone");
    if (error != 0)
        return Failed(at, error);
    PartUndo undone = Outcome(PartUndo::State::Undone);
    const std::optional<FileKey> keyNow = QueryFileKey(from);
    if (key && keyNow)
        undone.renamed = CacheCarry{CachePath(at), *key, CachePath(from), *keyNow};
    return undone;
}

PartUndo UndoWritten(const RecordedChange& part) {
    const std::string& path = part.path;
    if (!NamesFile(path, part.identity)) {
        // Another file there now is someone's; one written by a run killed before it was
        // linked in never was ours.
        if (NameTaken(path) && !part.planned)
            return Refused(path, kChangedSince);
        return Outcome(PartUndo::State::NeverMade);
    }
    if (!FileHoldsSha1(path, part.sha1))
        return Refused(path, kChangedSince);
    if (::unlink(path.c_str()) != 0)
        return Failed(path, errno);
    return Outcome(PartUndo::State::Undone);
}

PartUndo UndoFolder(const RecordedChange& part) {
    if (::rmdir(part.path.c_str()) == 0)
        return Outcome(PartUndo::State::Undone);
    if (errno == ENOENT)
        return Outcome(PartUndo::State::NeverMade);
    if (errno == ENOTEMPTY || errno == EEXIST)
        return Outcome(PartUndo::State::Kept);
    return Failed(part.path, errno);
}

} // namespace

PartUndo TakeBackPart(const RecordedChange& part, const std::string& path,
                      const PositionalWrite& write) {
    switch (part.kind) {
    case ChangeKind::Bytes:
        return UndoBytes(part, path, write);
    case ChangeKind::Moved:
    case ChangeKind::Cleaned:
        return UndoMove(part, path);
    case ChangeKind::Written:
        return UndoWritten(part);
    case ChangeKind::FolderMade:
        return UndoFolder(part);
    }
    return Outcome(PartUndo::State::NeverMade);
}

} // namespace cartolux
