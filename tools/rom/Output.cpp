#include "Output.h"

#include "Commands.h"
#include "common/WholeFile.h"

#include <chrono>
#include <cstdio>
#include <string>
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

int UsageError(std::string_view message, std::string_view command) {
    Complain(message);
    std::fprintf(stderr, "Try 'cartolux-rom %.*s --help' for more information.\n",
                 static_cast<int>(command.size()), command.data());
    return kBadArguments;
}

std::function<void(std::size_t, std::size_t)> TerminalProgress() {
    if (!::isatty(STDERR_FILENO))
        return {};
    return [shown = std::chrono::steady_clock::time_point()](std::size_t done,
                                                             std::size_t total) mutable {
        const auto now = std::chrono::steady_clock::now();
        if (done < total && now - shown < std::chrono::milliseconds(100))
            return;
        shown = now;
        if (done < total)
            std::fprintf(stderr, "\rverifying %zu of %zu", done, total);
        else
            std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    };
}

bool PrintedHelp(std::span<char* const> arguments, std::string_view usage) {
    for (const std::string_view argument : arguments) {
        if (argument == "--")
            return false;
        if (argument == "--help" || argument == "-h") {
            Print("Usage: cartolux-rom " + std::string(usage));
            return true;
        }
    }
    return false;
}

} // namespace cartolux::rom
