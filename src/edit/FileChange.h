#pragma once

#include "header/WritableRomFile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace cartolux {

// Why a ROM file was left as it was. A refusal is the program declining to change the file (a
// warning); a failure is the system failing to do it (an error, with its error code).
struct ChangeProblem {
    enum class Kind { Refusal, Failure };
    Kind kind;
    std::string message;
};

using ChangeOutcome = std::optional<ChangeProblem>; // nothing when the file was changed

// "File 'PATH' is Read-only", when the file's attributes say so.
ChangeOutcome ReadOnlyRefusal(const std::string& path);

// Why a ROM opened for writing cannot be changed: no longer the file that was read (a refusal),
// or failed to open (a failure).
ChangeOutcome OpenProblem(const std::string& path, const WritableRomFile& rom);

// Writes `updated` where `old` was read and closes the file. A write that fails part-way puts
// `old` back through a fresh open of the same file, and the first failure is what is reported.
ChangeOutcome WriteOrPutBack(const std::string& path, WritableRomFile& rom, std::uint64_t offset,
                             std::span<const std::uint8_t> updated,
                             std::span<const std::uint8_t> old);

ChangeProblem Refusal(const std::string& path, const std::string& reason);
ChangeProblem WriteFailure(const std::string& path, int error);

} // namespace cartolux
