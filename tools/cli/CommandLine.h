#pragma once

// What every command-line program of Cartolux shares: how its arguments are read and how it
// speaks on standard error, the habits of GNU programs.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cartolux::cli {

inline constexpr int kDone = 0;
inline constexpr int kFailed = 1; // a file could not be read, written or was refused
inline constexpr int kBadArguments = 2;

using Arguments = std::span<char* const>;

// An option: a flag that stands alone, or one that takes a value, given as the next argument
// or, for a long option, after "=" ("--format csv", "--format=csv").
struct Option {
    std::string_view name;
    bool takesValue = false;
};

[[nodiscard]] constexpr Option Flag(std::string_view name) {
    return {name, false};
}

[[nodiscard]] constexpr Option Valued(std::string_view name) {
    return {name, true};
}

// Takes in one option with its value (empty for a flag); the complaint about it, or nothing.
using TakeOption =
    std::function<std::optional<std::string>(std::string_view option, std::string_view value)>;

struct Reading {
    bool help = false; // -h or --help was given: nothing else counts
    std::vector<std::string> operands;
    std::optional<std::string> complaint; // why the arguments do not fit
};

// Reads the arguments: "--" ends the options, a lone "-" is an operand, -h and --help ask for
// the usage wherever they stand, each known option is handed to `take` as it comes, any other
// option is unknown.
[[nodiscard]] Reading ReadArguments(Arguments arguments, std::span<const Option> options,
                                    const TakeOption& take);

// True when `option` stands among the options (before any "--").
[[nodiscard]] bool AsksFor(Arguments arguments, std::string_view option);

// True when -h or --help stands among the options.
[[nodiscard]] bool AsksForHelp(Arguments arguments);

// The one of `names` that `typed` most likely meant: the only one it begins, or the only one
// nearest to it within a slip or two of the keys (a letter missed, added, changed or two
// swapped); nothing when none is near or two are as near.
[[nodiscard]] std::optional<std::string_view>
NearestName(std::string_view typed, const std::vector<std::string_view>& names);

// "NAME VERSION" and a line break, what --version prints.
[[nodiscard]] std::string VersionLine(std::string_view program);

// "NAME: MESSAGE" on standard error, the message's control characters escaped.
void Complain(std::string_view program, std::string_view message);

// "NAME: FILE: REASON" on standard error.
void FileProblem(std::string_view program, std::string_view file, std::string_view reason);

// "NAME: REASON" and where the usage is, on standard error; returns kBadArguments.
int UsageError(std::string_view program, std::string_view reason);

} // namespace cartolux::cli
