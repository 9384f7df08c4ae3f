#pragma once

namespace cartolux {

struct ExecuterCommand;

// Starts the executer as a process of its own and returns at once; nothing of it is kept.
// False when it could not be started.
[[nodiscard]] bool StartExecuter(const ExecuterCommand& command);

} // namespace cartolux
