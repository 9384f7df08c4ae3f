#pragma once

#include <functional>
#include <string>

namespace cartolux {

struct ExecuterCommand;

// Starts `program`, an absolute path, as a process of its own in a session of its own, with
// the command's words as its arguments (the executer path as typed first), byte for byte, and
// returns at once; nothing of it is kept. `ended` runs, on a thread of its own, once the
// executer has ended. 0 when it started, else the errno of the start (`ended` never runs then).
[[nodiscard]] int StartExecuter(const std::string& program, const ExecuterCommand& command,
                                std::function<void()> ended = {});

} // namespace cartolux
