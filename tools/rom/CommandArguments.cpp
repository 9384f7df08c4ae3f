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
        // "--opt=value" says in one argument what "--opt value" says in two.
        const std::size_t equals = argument.starts_with("--") ? argument.find('=') : argument.npos;
        const std::string_view name = argument.substr(0, equals);
        const auto option = std::ranges::find(options, name, &CommandOption::name);
        if (option == options.end()) {
            complaint = "unknown option " + std::string(name);
            return std::nullopt;
        }
        if (equals != argument.npos && !option->takesValue) {
            complaint = std::string(name) + " takes no value";
            return std::nullopt;
        }
        if (option->takesValue && equals == argument.npos && i + 1 == arguments.size()) {
            complaint = option->missingValue;
            return std::nullopt;
        }
        const std::string_view value = !option->takesValue       ? std::string_view()
                                       : equals != argument.npos ? argument.substr(equals + 1)
                                                                 : std::string_view(arguments[++i]);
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
