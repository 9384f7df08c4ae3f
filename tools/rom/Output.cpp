#include "Output.h"

#include "Commands.h"
#include "common/WholeFile.h"

#include <cstdio>
#include <unistd.h>

namespace cartolux::rom {

namespace {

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
    std::fprintf(stderr, "cartolux-rom: %.*s\n", static_cast<int>(message.size()), message.data());
}

int BadArguments(std::string_view message, std::string_view usage) {
    Complain(message);
    std::fprintf(stderr, "\nUsage: cartolux-rom %.*s", static_cast<int>(usage.size()),
                 usage.data());
    return kBadArguments;
}

} // namespace cartolux::rom
