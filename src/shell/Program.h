#pragma once

#include <optional>
#include <string>

namespace cartolux {

// The whole program inside a running QApplication: the main window with real message boxes,
// every way out wired to one shutdown, start-up, and the event loop. Returns the exit code.
// A folder given opens instead of the stored one.
int RunProgram(const std::optional<std::string>& folder = std::nullopt);

} // namespace cartolux
