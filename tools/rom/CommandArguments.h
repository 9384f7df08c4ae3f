#pragma once

#include "Commands.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cartolux::rom {

// An option of a command: a flag that stands alone, or one that takes the argument after it
// as its value.
struct CommandOption {
    std::string_view name;
    bool takesValue = false;
    std::string_view missingValue; // the complaint when the arguments end after it
};

[[nodiscard]] constexpr CommandOption Flag(std::string_view name) {
    return {name, false, {}};
}

[[nodiscard]] constexpr CommandOption Valued(std::string_view name, std::string_view missingValue) {
    return {name, true, missingValue};
}

// Takes in one option, with its value (empty for a flag); the complaint about it, or nothing.
using TakeOption =
    std::function<std::optional<std::string>(std::string_view option, std::string_view value)>;

// The operands of a command's arguments, read the way every command reads them: "--" ends the
// options, a lone "-" is an operand, each known option is handed to `take` as it comes (a
// valued one with the argument after it), any other option is unknown. Nothing, with the
// complaint, when they do not fit or give no operand; `operand` names it as the usage does
// ("FILE", "PATH").
[[nodiscard]] std::optional<std::vector<std::string>>
ReadOperands(Arguments arguments, std::span<const CommandOption> options, const TakeOption& take,
             std::string_view operand, std::string& complaint);

// What a command does with one file: nothing when it is done, else the message that names the
// file and why not.
using FileAction = std::function<std::optional<std::string>(const std::string& file)>;

// Does `action` for each file in turn. A file it cannot do is named on standard error and the
// others are still done: kDone when every one was, else kFailed.
[[nodiscard]] int ForEachFile(const std::vector<std::string>& files, const FileAction& action);

} // namespace cartolux::rom
