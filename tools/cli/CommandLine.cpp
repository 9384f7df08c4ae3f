/*
 * Splits a program's arguments into options and operands, and words its complaints on standard
 * error. ReadArguments walks the list once, hands each known option to the caller's `take` and
 * stops at the first complaint, which it returns rather than prints; UsageError turns such a
 * complaint into the message and the exit code. AsksFor scans arguments on its own, without a list
 * of known options. NearestName looks for the name behind a mistyped word, first by its beginning,
 * then by edit distance. Nothing is remembered between calls.
 */
#include "CommandLine.h"

#include "common/EscapedText.h"
#include "common/Version.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace cartolux::cli {

namespace {

bool IsHelp(std::string_view argument) {
    return argument == "-h" || argument == "--help";
}

// The size test leaves a lone "-" and an empty argument among the operands, and front() must not
// be called on the empty one.
bool IsOption(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

void Say(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// Letters missed, added or changed, and neighbours swapped, that turn a into b.
std::size_t Slips(std::string_view a, std::string_view b) {
    // d[i][j] is the cost of turning the first i letters of a into the first j of b, so row 0 and
    // column 0 count pure additions or removals.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // A swap costs one slip where two changed letters would cost two: for "ab" and "ba",
            // d[2][2] falls from 2 to d[0][0] + 1 = 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// The only name meeting `meets`, or nothing.
template <typename Meets>
std::optional<std::string_view> OnlyOne(const std::vector<std::string_view>& names, Meets meets) {
    std::optional<std::string_view> found;
    for (const std::string_view name : names) {
        if (!meets(name))
            continue;
        // A second match makes the answer ambiguous and ends the search; a name listed twice
        // counts as two.
        if (found)
            return std::nullopt;
        found = name;
    }
    return found;
}

} // namespace

std::optional<std::string_view> NearestName(std::string_view typed,
                                            const std::vector<std::string_view>& names) {
    constexpr std::size_t kShortestStart = 2;
    if (typed.size() >= kShortestStart)
        if (const auto begun =
                OnlyOne(names, [typed](std::string_view name) { return name.starts_with(typed); }))
            return begun;
    // One slip in a short word, two in a longer one.
    const std::size_t most = typed.size() <= 4 ? 1 : 2;
    // Lower counts go first, and a count that some name meets ends the search even on a tie, so a
    // farther name never wins over two nearer ones. "fromat" reaches "format" at count 1, by one
    // swap.
    for (std::size_t slips = 1; slips <= most; ++slips) {
        bool any = false;
        const auto near = OnlyOne(names, [&](std::string_view name) {
            const bool close = Slips(typed, name) == slips;
            any = any || close;
            return close;
        });
        if (near || any)
            return near;
    }
    return std::nullopt;
}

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
        if (IsHelp(argument))
            return {.help = true, .operands = {}, .complaint = {}};
        // A long option may carry its value after "=".
        const std::size_t equals = argument.starts_with("--") ? argument.find('=') : argument.npos;
        // Without "=", equals is npos and the name is the whole argument. Only the first "="
        // splits, so "--comment=a=b" has the value "a=b"; a short option is not split, so "-o=x"
        // is looked up whole.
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
            // The branch above has made sure that a next argument exists. ++i uses it up as the
            // value even when it starts with "-", so the loop does not read it again as an option.
            const std::string_view value = !option->takesValue ? std::string_view()
                                           : equals != argument.npos
                                               ? argument.substr(equals + 1)
                                               : std::string_view(arguments[++i]);
            if (take)
                problem = take(option->name, value).value_or("");
        }
        // An empty complaint counts as none. Options handed to `take` before a real one stay taken
        // in, so the caller may be left with half-filled settings.
        if (!problem.empty()) {
            reading.complaint = std::move(problem);
            return reading;
        }
    }
    return reading;
}

bool AsksFor(Arguments arguments, std::string_view option) {
    for (const std::string_view argument : arguments) {
        if (argument == "--")
            return false;
        // The whole argument must match: "--format=csv" does not count as "--format".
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
