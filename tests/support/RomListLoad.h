#pragma once

namespace cartolux {
class MainWindow;
}

namespace cartolux::test {

// Lets the window's events run until its ROM list load has ended; false when it still runs
// after `timeoutMs`.
[[nodiscard]] bool WaitForRomList(MainWindow& window, int timeoutMs = 20000);

} // namespace cartolux::test
