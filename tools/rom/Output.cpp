/*
 * Sends results to standard output and complaints to standard error under the program's name. One
 * variable holds the error of the first failed write, and once it is set Print does nothing;
 * callers can read it back when their work is done.
 */
#include "Output.h"

#include "Commands.h"
#include "common/WholeFile.h"

#include <unistd.h>

namespace cartolux::rom {

namespace {

// Starts at 0, the value for success, and is not reset once a write has failed.
int outputError = 0;

} // namespace

void Print(std::string_view text) {
    if (outputError == 0)
        outputError = WriteAll(STDOUT_FILENO, text);
}

int StandardOutputError() {
    return outputError;
}

void Complain(std::string_view message) {
    cli::Complain(kProgram, message);
}

std::string FileReason(std::string_view file, std::string_view reason) {
    return std::string(file) + ": " + std::string(reason);
}

std::string DidYouMean(std::string_view typed, const std::vector<std::string_view>& names) {
    const std::optional<std::string_view> near = cli::NearestName(typed, names);
    return near ? "; did you mean '" + std::string(*near) + "'?" : std::string();
}

int BadArguments(std::string_view message) {
    return cli::UsageError(kProgram, message);
}

} // namespace cartolux::rom
