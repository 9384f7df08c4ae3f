/*
 * Builds the ChangeProblem values by which the writers report why a file was left alone.
 * ReadOnlyRefusal and OpenProblem test a condition and return nothing when the change may go on,
 * so a writer returns early on any value they give. The other functions only put a kind, a
 * sentence and a bare reason together.
 */
#include "edit/FileChange.h"

#include "common/ErrorText.h"
#include "common/FileStatus.h"

#include <cstring>

namespace cartolux {

ChangeOutcome ReadOnlyRefusal(const std::string& path) {
    int error = 0;
    const std::optional<FileStatus> status = QueryFileStatus(path, error);
    // A status that cannot be queried is a failure with its error code, not a refusal.
    if (!status)
        return WriteFailure(path, error);
    // Built by hand because Refusal would word the sentence as "was not changed: ...".
    if (IsReadOnly(status->attributes))
        return ChangeProblem{ChangeProblem::Kind::Refusal, "File '" + path + "' is Read-only", path,
                             "Read-only"};
    return std::nullopt;
}

// Call it right after opening. A replaced file is reported ahead of an error code, so it comes out
// as a refusal even if both are set.
ChangeOutcome OpenProblem(const std::string& path, const WritableRomFile& rom) {
    if (rom.replaced())
        return Refusal(path, *rom.replaced());
    if (rom.error() != 0)
        return WriteFailure(path, rom.error());
    return std::nullopt;
}

ChangeProblem Refusal(const std::string& path, const std::string& reason) {
    return {ChangeProblem::Kind::Refusal, "File '" + path + "' was not changed: " + reason, path,
            reason};
}

// The error must be an errno value, since the bare reason is its strerror text.
ChangeProblem WriteFailure(const std::string& path, int error) {
    return {ChangeProblem::Kind::Failure, WriteErrorMessage(path, error), path,
            std::strerror(error)};
}

ChangeProblem NamedProblem(ChangeProblem::Kind kind, const std::string& path,
                           const std::string& reason) {
    return {kind, path + ": " + reason, path, reason};
}

ChangeProblem Declined() {
    return {ChangeProblem::Kind::Declined, {}, {}, {}};
}

} // namespace cartolux
