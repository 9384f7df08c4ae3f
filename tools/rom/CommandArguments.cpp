#include "CommandArguments.h"

#include "Output.h"

#include <algorithm>

namespace cartolux::rom {

std::optional<std::vector<std::string>>
ReadOperands(Arguments arguments, std::span<const CommandOption> options, const TakeOption& take,
             std::string_view operand, std::string& complaint) {
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (optionsEnded || argument.size() <= 1 || argument.front() != '-') {
            operands.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const auto option = std::ranges::find(options, argument, &CommandOption::name);
        if (option == options.end()) {
            complaint = "unknown option " + std::string(argument);
            return std::nullopt;
        }
        if (option->takesValue && i + 1 == arguments.size()) {
            complaint = option->missingValue;
            return std::nullopt;
        }
        const std::string_view value = option->takesValue ? arguments[++i] : "";
        if (std::optional<std::string> problem = take(option->name, value)) {
            complaint = std::move(*problem);
            return std::nullopt;
        }
    }
    if (operands.empty()) {
        complaint = "no " + std::string(operand) + " given";
        return std::nullopt;
    }
    return operands;
}

int ForEachFile(const std::vector<std::string>& files, const FileAction& action) {
    int status = kDone;
    for (const std::string& file : files) {
        if (const std::optional<std::string> problem = action(file)) {
            Complain(*problem);
            status = kFailed;
        }
    }
    return status;
}

} // namespace cartolux::rom
