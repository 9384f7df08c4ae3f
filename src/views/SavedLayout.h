#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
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
    // By column; nothing for a column the file does not know.
    std::optional<std::vector<std::optional<ColumnLayout>>> columns;
    std::optional<std::vector<int>> order; // the column at each place, left to right
    std::optional<ListSort> sort;          // none while the list was never sorted
    std::optional<int> viewMode;           // 0 to 3
    friend bool operator==(const SavedLayout&, const SavedLayout&) = default;
};

// The file keeps each column by its name ("Size"), so that a list whose columns came, went or
// moved since the layout was saved keeps what the user gave the columns it still has: their
// widths, whether they show, their order (those the file does not know after the others, in
// their own order) and the sort. A layout of positions alone, as files of before names were,
// is read as of the columns from the first on. `columns` names the list's columns in order; a
// missing or unreadable file gives nothing at all.
[[nodiscard]] SavedLayout ReadSavedLayout(const std::string& file,
                                          std::span<const std::string_view> columns);

// Writes every part that is there, the columns by their names in `columns`; 0 on success, else
// the errno of the first failed write.
[[nodiscard]] int WriteSavedLayout(const std::string& file, const SavedLayout& layout,
                                   std::span<const std::string_view> columns);

} // namespace cartolux
