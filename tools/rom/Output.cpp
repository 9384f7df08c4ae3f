/*
 * Sends results to standard output and messages to standard error under the program's name.
 */
#include "Output.h"

#include "Commands.h"
#include "common/WholeFile.h"

#include <unistd.h>

namespace cartolux::rom {

namespace {

// Shared by the whole program and set by the first write that fails; Print tests it before
// writing, so that first errno is kept.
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

int BadArguments(std::string_view message) {
    return cli::UsageError(kProgram, message);
}

} // namespace cartolux::rom
