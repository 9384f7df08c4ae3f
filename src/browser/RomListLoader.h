#pragma once

#include "browser/RomItem.h"

#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QWidget;

namespace cartolux {

class Prompter;
class RomListModel;

// Fills the ROM list from the names of the hidden file list, with the progress caption and bar
// of the main window while it runs and the file count and size in the status bar after it.
class RomListLoader {
public:
    struct Targets {
        QWidget* window;
        RomListModel* rows;
        QLabel* caption;
        QProgressBar* bar;
        QLabel* countPanel;
        QLabel* sizePanel;
        Prompter* prompter;
    };

    explicit RomListLoader(const Targets& targets)
        : t_(targets) {}

    // Stops at the first item that cannot be read, after saying so; the rows before it stay.
    void load(const std::string& romFolder, const std::vector<RomItem>& items);

private:
    Targets t_;
};

} // namespace cartolux
