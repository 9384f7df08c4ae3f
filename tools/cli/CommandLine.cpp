/*
 * Walks a program's arguments once from left to right, splitting them into operands and options,
 * and prints messages to standard error. The caller supplies the table of known options and a
 * callback that stores each one, so nothing here knows what an option means. Reading stops at the
 * first problem, which comes back as text for the caller to pass to UsageError.
 */
#include "CommandLine.h"

#include "common/EscapedText.h"
#include "common/Version.h"

#include <algorithm>
#include <cstdio>

namespace cartolux::cli {

namespace {

bool IsHelp(std::string_view argument) {
    return argument == "-h" || argument == "--help";
}

// The length check keeps a lone "-" an operand and also guards front() against an empty argument.
bool IsOption(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

void Say(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace

Reading ReadArguments(Arguments arguments, std::span<const Option> options,
                      const TakeOption& take) {
    Reading reading;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (optionsEnded || !IsOption(argument)) {
            reading.operands.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // The operands gathered so far are dropped, but options already handed to `take` stay
        // applied on the caller's side.
        if (IsHelp(argument))
            return {.help = true, .operands = {}, .complaint = {}};
        // A long option may carry its value after "=".
        const std::size_t equals = argument.starts_with("--") ? argument.find('=') : argument.npos;
        // Without "=" the position is npos and the whole argument is the name. "--format=csv" has
        // it at 8, giving "--format". A short option is not split, so "-o=x" is looked up whole.
        const std::string_view name = argument.substr(0, equals);
        const auto option = std::ranges::find(options, name, &Option::name);
        std::string problem;
        if (option == options.end()) {
            problem = "unknown option '" + std::string(name) + "'";
        } else if (!option->takesValue && equals != argument.npos) {
            problem = "option '" + std::string(name) + "' takes no value";
        } else if (option->takesValue && equals == argument.npos && i + 1 == arguments.size()) {
            problem = "option '" + std::string(name) + "' needs a value";
        } else {
            // The next argument is taken as the value even if it starts with a dash, and ++i keeps
            // the loop from reading it again; the branch above has made sure it exists.
            // "--format=" gives an empty value and leaves the next argument alone.
            const std::string_view value = !option->takesValue ? std::string_view()
                                           : equals != argument.npos
                                               ? argument.substr(equals + 1)
                                               : std::string_view(arguments[++i]);
            if (take)
                problem = take(option->name, value).value_or("");
        }
        if (!problem.empty()) {
            // Later arguments are not looked at, so the operands may be incomplete: check the
            // complaint before using them.
            reading.complaint = std::move(problem);
            return reading;
        }
    }
    return reading;
}

bool AsksFor(Arguments arguments, std::string_view option) {
    // Whole arguments are compared, so "--help=x" does not count as "--help".
    for (const std::string_view argument : arguments) {
        if (argument == "--")
            return false;
        if (argument == option)
            return true;
    }
    return false;
}

bool AsksForHelp(Arguments arguments) {
    return AsksFor(arguments, "-h") || AsksFor(arguments, "--help");
}

std::string VersionLine(std::string_view program) {
    return std::string(program) + " " + kVersion + "\n";
}

void Complain(std::string_view program, std::string_view message) {
    Say(std::string(program) + ": " + EscapedText(message) + "\n");
}

void FileProblem(std::string_view program, std::string_view file, std::string_view reason) {
    Say(std::string(program) + ": " + EscapedText(file) + ": " + EscapedText(reason) + "\n");
}

int UsageError(std::string_view program, std::string_view reason) {
    Complain(program, reason);
    Say("Try '" + std::string(program) + " --help' for more information.\n");
    return kBadArguments;
}

} // namespace cartolux::cli
