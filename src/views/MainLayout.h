#pragma once

#include <optional>

namespace cartolux {

// Sizes, in twips, that the main window gives its resizing controls for an outer window size.
// A size the controls cannot take ends the layout there: it and every later one stay unset.
struct MainLayout {
    std::optional<int> listHeight;
    std::optional<int> listWidth;
    std::optional<int> treeHeight;
};

MainLayout MainLayoutFor(int windowWidth, int windowHeight);

} // namespace cartolux
