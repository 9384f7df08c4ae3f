#pragma once

#include "Commands.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cartolux::rom {

using cli::Flag;
using cli::Option;
using cli::TakeOption;
using cli::Valued;

// The operands of a command's arguments, read as every program of ours reads them (see
// cli::ReadArguments; -h and --help never reach a command). Nothing, with the complaint, when
// they do not fit or give no operand; `operand` names it as the usage does ("FILE", "PATH").
[[nodiscard]] std::optional<std::vector<std::string>>
ReadOperands(Arguments arguments, std::span<const Option> options, const TakeOption& take,
             std::string_view operand, std::string& complaint);

// Whether the file an option names to be made (--fixdat, -o) can be made: false, said as
// "FILE: reason", when the name is taken or its folder is not there. Asked before any file is
// read, so a long run never ends in a file that cannot be written.
[[nodiscard]] bool NewFileFree(const std::string& path);

// What a command does with one file: nothing when it is done, else the message that names the
// file and why not (see FileReason).
using FileAction = std::function<std::optional<std::string>(const std::string& file)>;

// Does `action` for each file in turn. A file it cannot do is named on standard error and the
// others are still done: kDone when every one was, else kFailed.
[[nodiscard]] int ForEachFile(const std::vector<std::string>& files, const FileAction& action);

} // namespace cartolux::rom
