#pragma once

namespace cartolux {

// The whole program inside a running QApplication: the main window with real message boxes,
// every way out wired to one shutdown, start-up, and the event loop. Returns the exit code.
int RunProgram();

} // namespace cartolux
