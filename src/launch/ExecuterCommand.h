#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cartolux {

// What the executer is started with: the program and its arguments, each as one word.
struct ExecuterCommand {
    std::string program;
    std::vector<std::string> arguments;
};

// The executer path as typed, the parameters split into words as a shell splits them, and the
// ROM's full path as the last argument, whatever it holds. Nothing when the parameters leave a
// quote open.
[[nodiscard]] std::optional<ExecuterCommand> ExecuterCommandFor(std::string_view executerPath,
                                                                std::string_view parameters,
                                                                std::string_view romPath);

} // namespace cartolux
