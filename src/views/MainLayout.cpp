/*
 * Takes fixed amounts off the window size: a height of 1700 gives a list height of 250 but no tree
 * height.
 */
#include "views/MainLayout.h"

namespace cartolux {

MainLayout MainLayoutFor(int windowWidth, int windowHeight) {
    MainLayout layout;
    if (windowHeight - 1450 < 0)
        return layout;
    layout.listHeight = windowHeight - 1450;
    if (windowWidth - 2655 < 0)
        return layout;
    layout.listWidth = windowWidth - 2655;
    if (windowHeight - 1800 < 0)
        return layout;
    layout.treeHeight = windowHeight - 1800;
    return layout;
}

} // namespace cartolux
