#include "views/SavedLayout.h"

#include "common/ProfileFile.h"
#include "common/Settings.h"

#include <algorithm>
#include <charconv>
#include <numeric>

namespace cartolux {

namespace {

// Far beyond any screen, short of what would overflow the window system's sums.
constexpr int kLargestPlace = 100000;
constexpr int kLargestWidth = 20000;
constexpr int kViewModes = 4;

// The parts between the separators, empty ones included.
std::vector<std::string_view> Parts(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        if (end == text.size())
            return parts;
        start = end + 1;
    }
}

// Whole numbers separated by `separator`, every part one; nothing on any other text.
std::optional<std::vector<int>> Numbers(std::string_view text, char separator) {
    std::vector<int> numbers;
    for (const std::string_view part : Parts(text, separator)) {
        int value = 0;
        const auto [at, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc() || at != part.data() + part.size())
            return std::nullopt;
        numbers.push_back(value);
    }
    return numbers;
}

std::string Joined(const std::vector<int>& numbers, char separator) {
    std::string text;
    for (const int number : numbers) {
        if (!text.empty())
            text += separator;
        text += std::to_string(number);
    }
    return text;
}

bool Within(int value, int low, int high) {
    return value >= low && value <= high;
}

std::optional<WindowPlace> PlaceOf(const std::string& text) {
    const std::optional<std::vector<int>> n = Numbers(text, ',');
    if (!n || n->size() != 4 || !Within((*n)[0], -kLargestPlace, kLargestPlace) ||
        !Within((*n)[1], -kLargestPlace, kLargestPlace) || !Within((*n)[2], 1, kLargestPlace) ||
        !Within((*n)[3], 1, kLargestPlace))
        return std::nullopt;
    return WindowPlace{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
}

std::optional<bool> FlagOf(const std::string& text) {
    if (text == "0" || text == "1")
        return text == "1";
    return std::nullopt;
}

// "width:shown" per column, in column order.
std::optional<std::vector<ColumnLayout>> ColumnsOf(const std::string& text, int count) {
    std::vector<ColumnLayout> columns;
    for (const std::string_view part : Parts(text, ',')) {
        const std::optional<std::vector<int>> pair = Numbers(part, ':');
        if (!pair || pair->size() != 2 || !Within((*pair)[0], 0, kLargestWidth) ||
            !Within((*pair)[1], 0, 1))
            return std::nullopt;
        columns.push_back({(*pair)[0], (*pair)[1] == 1});
    }
    if (static_cast<int>(columns.size()) != count)
        return std::nullopt;
    return columns;
}

// Every column once.
std::optional<std::vector<int>> OrderOf(const std::string& text, int count) {
    std::optional<std::vector<int>> order = Numbers(text, ',');
    if (!order || static_cast<int>(order->size()) != count)
        return std::nullopt;
    std::vector<int> sorted = *order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(static_cast<std::size_t>(count));
    std::iota(expected.begin(), expected.end(), 0);
    if (sorted != expected)
        return std::nullopt;
    return order;
}

std::optional<ListSort> SortOf(const std::string& column, const std::string& order, int count) {
    const std::optional<std::vector<int>> n = Numbers(column, ',');
    if (!n || n->size() != 1 || !Within(n->front(), 0, count - 1))
        return std::nullopt;
    if (order != "ascending" && order != "descending")
        return std::nullopt;
    return ListSort{n->front(), order == "descending"};
}

std::optional<int> ModeOf(const std::string& text) {
    const std::optional<std::vector<int>> n = Numbers(text, ',');
    if (!n || n->size() != 1 || !Within(n->front(), 0, kViewModes - 1))
        return std::nullopt;
    return n->front();
}

} // namespace

SavedLayout ReadSavedLayout(const std::string& file, int columnCount) {
    const auto value = [&file](const SettingKey& key) {
        return ReadSetting(file, key);
    };
    return {PlaceOf(value(setting::kWindowPlace)),
            FlagOf(value(setting::kMaximized)),
            ColumnsOf(value(setting::kColumns), columnCount),
            OrderOf(value(setting::kColumnOrder), columnCount),
            SortOf(value(setting::kSortColumn), value(setting::kSortOrder), columnCount),
            ModeOf(value(setting::kViewMode))};
}

int WriteSavedLayout(const std::string& file, const SavedLayout& layout) {
    std::vector<std::pair<SettingKey, std::string>> values;
    if (layout.window)
        values.push_back(
            {setting::kWindowPlace, Joined({layout.window->x, layout.window->y,
                                            layout.window->width, layout.window->height},
                                           ',')});
    if (layout.maximized)
        values.push_back({setting::kMaximized, *layout.maximized ? "1" : "0"});
    if (layout.columns) {
        std::string text;
        for (const ColumnLayout& column : *layout.columns)
            text += (text.empty() ? "" : ",") + std::to_string(column.width) +
                    (column.shown ? ":1" : ":0");
        values.push_back({setting::kColumns, text});
    }
    if (layout.order)
        values.push_back({setting::kColumnOrder, Joined(*layout.order, ',')});
    if (layout.sort) {
        values.push_back({setting::kSortColumn, std::to_string(layout.sort->column)});
        values.push_back(
            {setting::kSortOrder, layout.sort->descending ? "descending" : "ascending"});
    }
    if (layout.viewMode)
        values.push_back({setting::kViewMode, std::to_string(*layout.viewMode)});
    for (const auto& [key, text] : values) {
        if (const int error = WriteSetting(file, key, text))
            return error;
    }
    return 0;
}

} // namespace cartolux
