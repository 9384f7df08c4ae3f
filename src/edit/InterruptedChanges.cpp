#include "edit/InterruptedChanges.h"

#include "common/FileIdentity.h"
#include "common/FreeFileName.h"
#include "common/RenameNoReplace.h"
#include "edit/ChangedFile.h"

#include <unistd.h>

namespace cartolux {

namespace {

bool FinishMove(const RecordedChange& part, bool changeMade) {
    const bool arrived = NamesFile(part.path, part.identity);
    // Moved by a copy, the file left behind is the same bytes under another inode.
    const bool left = part.sha1.empty() ? NamesFile(part.renamedFrom, part.identity)
                                        : FileHoldsSha1(part.renamedFrom, part.sha1);
    if (arrived && left)
        (void)::unlink(part.renamedFrom.c_str());
    const bool companion = part.change != part.id && part.sha1.empty();
    if (!arrived && left && companion && changeMade)
        return RenameNoReplace(part.renamedFrom, part.path) == 0;
    return arrived || !left;
}

} // namespace

bool FinishInterruptedPart(const RecordedChange& part, bool changeMade) {
    switch (part.kind) {
    case ChangeKind::Moved:
    case ChangeKind::Cleaned:
        return FinishMove(part, changeMade);
    case ChangeKind::Written:
        return NamesFile(part.path, part.identity);
    case ChangeKind::FolderMade:
        return NameTaken(part.path);
    case ChangeKind::Bytes:
        break;
    }
    // Bytes are told apart by the file's SHA-1 when they are undone.
    return true;
}

} // namespace cartolux
