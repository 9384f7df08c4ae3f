#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cartolux {

struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

struct ColumnLayout {
    int width = 0;
    bool shown = true;
    friend bool operator==(const ColumnLayout&, const ColumnLayout&) = default;
};

struct ListSort {
    int column = 0;
    bool descending = false;
    friend bool operator==(const ListSort&, const ListSort&) = default;
};

// The main window's layout as the settings file keeps it, in a section of its own. Each part is
// nothing when it was never saved or what the file holds fails its checks, so a bad value is
// only ignored.
struct SavedLayout {
    std::optional<WindowPlace> window; // the normal (not maximised) place
    std::optional<bool> maximized;
    std::optional<std::vector<ColumnLayout>> columns; // by column
    std::optional<std::vector<int>> order;            // the column at each place, left to right
    std::optional<ListSort> sort;                     // none while the list was never sorted
    std::optional<int> viewMode;                      // 0 to 3
    friend bool operator==(const SavedLayout&, const SavedLayout&) = default;
};

// What the file keeps for a list of `columnCount` columns; a missing or unreadable file gives
// nothing at all.
[[nodiscard]] SavedLayout ReadSavedLayout(const std::string& file, int columnCount);

// Writes every part that is there; 0 on success, else the errno of the first failed write.
[[nodiscard]] int WriteSavedLayout(const std::string& file, const SavedLayout& layout);

} // namespace cartolux
