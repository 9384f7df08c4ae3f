/*
 * Holds the steps that commands share: reading operands, checking the name of a file to be made,
 * and running an action over files. ReadOperands hands its complaint back for the caller to
 * report, while NewFileFree and ForEachFile say theirs through Complain, so their callers only
 * have a status to return.
 */
#include "CommandArguments.h"

#include "Output.h"
#include "common/WholeFile.h"

#include <cstring>

namespace cartolux::rom {

std::optional<std::vector<std::string>>
ReadOperands(Arguments arguments, std::span<const Option> options, const TakeOption& take,
             std::string_view operand, std::string& complaint) {
    cli::Reading reading = cli::ReadArguments(arguments, options, take);
    if (reading.complaint) {
        complaint = std::move(*reading.complaint);
        return std::nullopt;
    }
    if (reading.operands.empty()) {
        complaint = "no " + std::string(operand) + " given";
        return std::nullopt;
    }
    // The move is spelled out because a member of a local object is not moved implicitly on
    // return.
    return std::move(reading.operands);
}

bool NewFileFree(const std::string& path) {
    if (const int error = NewFileError(path)) {
        Complain(FileReason(path, std::strerror(error)));
        return false;
    }
    return true;
}

int ForEachFile(const std::vector<std::string>& files, const FileAction& action) {
    int status = kDone;
    for (const std::string& file : files) {
        if (const std::optional<std::string> problem = action(file)) {
            Complain(*problem);
            // One failure settles the status: a later file that succeeds does not set it back to
            // kDone.
            status = kFailed;
        }
    }
    return status;
}

} // namespace cartolux::rom
