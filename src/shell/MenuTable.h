#pragma once

#include "widgets/Icons.h"

#include <span>

namespace cartolux {

class MainWindow;

// A command of the window: the method its menu item, toolbar button or row menu calls.
using WindowCommand = void (MainWindow::*)();

// What a command acts on; without it, the status bar says why instead.
enum class CommandNeeds { Nothing, SelectedRow, ListedRom };

// One item of a menu, in the menu's order: a separator when it has no caption. Its objectName
// is the menu's name, "Item" and its index ("mnuFileItem0"), as the menus' handlers count.
struct MenuRow {
    const char* caption = nullptr;
    WindowCommand run = nullptr;
    const char* shortcut = nullptr; // as QKeySequence reads it: "Ctrl+R", "F5"
    CommandNeeds needs = CommandNeeds::Nothing;
    bool checkable = false;
    bool inRowMenu = false; // offered in the rows' right-click menu
};

struct MenuTable {
    const char* name; // "mnuFile"
    const char* caption;
    std::span<const MenuRow> rows;
};

// One button of the toolbar, in its order; the view buttons are one group, the view modes in
// their order. Its objectName is "Toolbar1_" and its key.
struct ToolbarRow {
    const char* key;
    const char* tooltip;
    ToolbarPicture picture;
    WindowCommand run;
    bool viewButton = false;
};

} // namespace cartolux
