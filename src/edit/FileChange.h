#pragma once

#include "header/WritableRomFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace cartolux {

struct PlannedChange;

// Why a ROM file was left as it was. A refusal is the program declining to change the file (a
// warning); a failure is the system failing to do it (an error, with its error code); declined,
// the user answering no when asked (nothing more to say).
// The window shows `message`, a whole sentence; a command-line tool names the file and the bare
// reason, as "FILE: reason".
struct ChangeProblem {
    enum class Kind { Refusal, Failure, Declined };
    Kind kind = Kind::Refusal;
    std::string message;
    std::string path;   // the file concerned, empty when declined
    std::string reason; // why, without the file's name
};

using ChangeOutcome = std::optional<ChangeProblem>; // nothing when the file was changed

// Asked once every check has passed, just before a change is kept and written: false declines
// it. A writer given none makes the change.
using ChangeConfirmation = std::function<bool(const PlannedChange&)>;

// "File 'PATH' is Read-only", when the file's attributes say so.
ChangeOutcome ReadOnlyRefusal(const std::string& path);

// Why a ROM opened for writing cannot be changed: no longer the file that was read (a refusal),
// or failed to open (a failure).
ChangeOutcome OpenProblem(const std::string& path, const WritableRomFile& rom);

ChangeProblem Refusal(const std::string& path, const std::string& reason);
ChangeProblem WriteFailure(const std::string& path, int error);

// A problem whose message is "PATH: REASON" in the window too.
ChangeProblem NamedProblem(ChangeProblem::Kind kind, const std::string& path,
                           const std::string& reason);

// Nothing said, as the user answered no.
ChangeProblem Declined();

} // namespace cartolux
