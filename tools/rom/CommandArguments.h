#pragma once

#include "Commands.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cartolux::rom {

// An option that takes the argument after it as its value.
struct ValuedOption {
    std::string_view name;
    std::string_view missingValue; // the complaint when no argument follows
};

// Takes in the value of one of the valued options; the complaint about it, or nothing.
using TakeValue =
    std::function<std::optional<std::string>(std::string_view option, std::string_view value)>;

// The operands of a command's arguments, read the way every command reads them: "--" ends the
// options, a lone "-" is an operand, each valued option hands the argument after it to `take`
// as it comes, any other option is unknown. Nothing, with the complaint, when they do not fit
// or give no operand; `operand` names it as the usage does ("FILE", "PATH").
[[nodiscard]] std::optional<std::vector<std::string>>
ReadOperands(Arguments arguments, std::span<const ValuedOption> valued, const TakeValue& take,
             std::string_view operand, std::string& complaint);

// What a command does with one file: nothing when it is done, else the message that names the
// file and why not.
using FileAction = std::function<std::optional<std::string>(const std::string& file)>;

// Does `action` for each file in turn. A file it cannot do is named on standard error and the
// others are still done: kDone when every one was, else kFailed.
[[nodiscard]] int ForEachFile(const std::vector<std::string>& files, const FileAction& action);

} // namespace cartolux::rom
