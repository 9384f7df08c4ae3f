#pragma once

namespace cartolux {
class MainWindow;
}

namespace cartolux::bench {

// Lets the window's events run until its ROM list load has ended, and what it left to the
// event loop (the views' layout) with it.
void WaitForLoad(const MainWindow& window);

} // namespace cartolux::bench
