/*
 * Reads a command's operands and runs an action over them one file at a time, so that a file that
 * fails does not end the run.
 */
#include "CommandArguments.h"

#include "Output.h"

namespace cartolux::rom {

std::optional<std::vector<std::string>>
ReadOperands(Arguments arguments, std::span<const Option> options, const TakeOption& take,
             std::string_view operand, std::string& complaint) {
    cli::Reading reading = cli::ReadArguments(arguments, options, take);
    if (reading.complaint) {
        complaint = std::move(*reading.complaint);
        return std::nullopt;
    }
    // Tested after the complaint, so a bad option is told before a missing operand.
    if (reading.operands.empty()) {
        complaint = "no " + std::string(operand) + " given";
        return std::nullopt;
    }
    return std::move(reading.operands);
}

int ForEachFile(const std::vector<std::string>& files, const FileAction& action) {
    int status = kDone;
    for (const std::string& file : files) {
        // The status only moves from kDone to kFailed, so a later success does not hide an earlier
        // failure.
        if (const std::optional<std::string> problem = action(file)) {
            Complain(*problem);
            status = kFailed;
        }
    }
    return status;
}

} // namespace cartolux::rom
