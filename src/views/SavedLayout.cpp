/*
 * Keeps the main window's layout in the settings file as short texts and reads it back. The small
 * parsers split a text, convert its numbers and check their ranges, and each part of the layout
 * has a parser of its own that gives nothing on a bad value, so one bad part leaves the others
 * standing. Columns are positions in memory and names in the file; the caller's list of names
 * translates between the two, so reading and writing need the names of the list as it is at that
 * moment.
 */
#include "views/SavedLayout.h"

#include "common/ProfileFile.h"
#include "common/Settings.h"

#include <algorithm>
#include <charconv>

namespace cartolux {

namespace {

// Far beyond any screen, short of what would overflow the window system's sums.
constexpr int kLargestPlace = 100000;
constexpr int kLargestWidth = 20000;
constexpr int kViewModes = 4;

// The parts between the separators, empty ones included.
std::vector<std::string_view> Parts(std::string_view text, char separator) {
    // Even an empty text gives one part, an empty one, so the result always has a front. "a,,b"
    // gives three parts. The parts are views into `text` and must not outlive it.
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        if (end == text.size())
            return parts;
        start = end + 1;
    }
}

std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12px" stops early and is refused, as are a leading
    // space, a plus sign and a value too large for an int. A minus sign is taken.
    if (text.empty() || error != std::errc() || at != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Whole numbers separated by `separator`, every part one; nothing on any other text.
std::optional<std::vector<int>> Numbers(std::string_view text, char separator) {
    std::vector<int> numbers;
    for (const std::string_view part : Parts(text, separator)) {
        const std::optional<int> number = Number(part);
        // One bad part refuses the whole text, so "1,,2" and "1,2," give nothing.
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

using Names = std::span<const std::string_view>;

// The column a part names: by its name, or by its position as files of before names kept it.
// Nothing for a column the list does not have (any more).
std::optional<int> ColumnNamed(std::string_view part, Names names) {
    // A number is tried as a position before any name is compared, so a column whose name is all
    // digits could not be found by it. With five columns "4" is the last one and "5" gives
    // nothing.
    if (const std::optional<int> position = Number(part))
        return *position >= 0 && static_cast<std::size_t>(*position) < names.size() ? position
                                                                                    : std::nullopt;
    const auto at = std::find(names.begin(), names.end(), part);
    if (at == names.end())
        return std::nullopt;
    return static_cast<int>(at - names.begin());
}

std::string Joined(const std::vector<int>& numbers, char separator) {
    std::string text;
    for (const int number : numbers) {
        // An empty text marks the first number, since each number adds at least one character.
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
    // The corner may be negative, as on a screen to the left of the main one, but width and height
    // must be at least 1: "-1200,40,800,600" is taken, "0,0,0,600" is not.
    if (!n || n->size() != 4 || !Within((*n)[0], -kLargestPlace, kLargestPlace) ||
        !Within((*n)[1], -kLargestPlace, kLargestPlace) || !Within((*n)[2], 1, kLargestPlace) ||
        !Within((*n)[3], 1, kLargestPlace))
        return std::nullopt;
    return WindowPlace{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
}

std::optional<bool> FlagOf(const std::string& text) {
    // Any other text is nothing rather than false, so a flag saved as off differs from one not
    // saved.
    if (text == "0" || text == "1")
        return text == "1";
    return std::nullopt;
}

// "NAME:width:shown" per column, or "width:shown" per column from the first on.
std::optional<std::vector<std::optional<ColumnLayout>>> ColumnsOf(const std::string& text,
                                                                  Names names) {
    std::vector<std::optional<ColumnLayout>> columns(names.size());
    const std::vector<std::string_view> parts = Parts(text, ',');
    for (std::size_t place = 0; place < parts.size(); ++place) {
        std::vector<std::string_view> fields = Parts(parts[place], ':');
        std::optional<int> column;
        if (fields.size() == 3) {
            // A number is no name in the three-field form: "3:120:1" is passed over, not read as
            // position 3. Dropping the first field leaves width and shown at indices 0 and 1, as
            // in the two-field form.
            column = Number(fields.front()) ? std::nullopt : ColumnNamed(fields.front(), names);
            fields.erase(fields.begin());
        } else if (fields.size() == 2) {
            // Parts beyond the list's last column keep no column and are skipped below once their
            // values are checked.
            if (place < names.size())
                column = static_cast<int>(place);
        } else {
            return std::nullopt;
        }
        const std::optional<int> width = Number(fields[0]);
        const std::optional<int> shown = Number(fields[1]);
        // Tested before unknown columns are skipped, so a bad width refuses the whole text even
        // where the list no longer has that column.
        if (!width || !shown || !Within(*width, 0, kLargestWidth) || !Within(*shown, 0, 1))
            return std::nullopt;
        if (!column)
            continue;
        std::optional<ColumnLayout>& layout = columns[static_cast<std::size_t>(*column)];
        if (layout)
            return std::nullopt; // a column twice
        layout = ColumnLayout{*width, *shown == 1};
    }
    return columns;
}

// Every column once: those named in their saved order, then the others in theirs.
std::optional<std::vector<int>> OrderOf(const std::string& text, Names names) {
    // With the columns Name, Size and Type, the text "Type,Gone,Name" gives 2 and 0, skips the
    // unknown name and then adds the unplaced 1: the order is 2, 0, 1. A column named twice
    // refuses the text, as the result must hold each column once.
    std::vector<int> order;
    std::vector<bool> placed(names.size(), false);
    for (const std::string_view part : Parts(text, ',')) {
        if (part.empty())
            return std::nullopt;
        const std::optional<int> column = ColumnNamed(part, names);
        if (!column)
            continue;
        if (placed[static_cast<std::size_t>(*column)])
            return std::nullopt;
        placed[static_cast<std::size_t>(*column)] = true;
        order.push_back(*column);
    }
    for (std::size_t column = 0; column < names.size(); ++column) {
        if (!placed[column])
            order.push_back(static_cast<int>(column));
    }
    return order;
}

std::optional<ListSort> SortOf(const std::string& column, const std::string& order, Names names) {
    // The column and its direction are two settings but count only together: if either is bad,
    // there is no sort.
    const std::optional<int> sorted = column.empty() ? std::nullopt : ColumnNamed(column, names);
    if (!sorted || (order != "ascending" && order != "descending"))
        return std::nullopt;
    return ListSort{*sorted, order == "descending"};
}

std::optional<int> ModeOf(const std::string& text) {
    const std::optional<std::vector<int>> n = Numbers(text, ',');
    if (!n || n->size() != 1 || !Within(n->front(), 0, kViewModes - 1))
        return std::nullopt;
    return n->front();
}

} // namespace

SavedLayout ReadSavedLayout(const std::string& file, Names columns) {
    const auto value = [&file](const SettingKey& key) {
        return ReadSetting(file, key);
    };
    const std::string order = value(setting::kColumnOrder);
    // The values fill SavedLayout by position, so they must stay in the order of its members.
    return {PlaceOf(value(setting::kWindowPlace)),
            FlagOf(value(setting::kMaximized)),
            ColumnsOf(value(setting::kColumns), columns),
            order.empty() ? std::nullopt : OrderOf(order, columns),
            SortOf(value(setting::kSortColumn), value(setting::kSortOrder), columns),
            ModeOf(value(setting::kViewMode))};
}

int WriteSavedLayout(const std::string& file, const SavedLayout& layout, Names columns) {
    // The index is not checked: each column number in the layout must be below columns.size().
    const auto name = [columns](int column) {
        return std::string(columns[static_cast<std::size_t>(column)]);
    };
    // All texts are built before the first write. A part that is not there adds no entry, so this
    // function leaves its setting in the file as it was.
    std::vector<std::pair<SettingKey, std::string>> values;
    if (layout.window)
        values.push_back(
            {setting::kWindowPlace, Joined({layout.window->x, layout.window->y,
                                            layout.window->width, layout.window->height},
                                           ',')});
    if (layout.maximized)
        values.push_back({setting::kMaximized, *layout.maximized ? "1" : "0"});
    if (layout.columns) {
        // Gives, for example, "Size:120:1,Type:80:0"; columns without a layout are left out. A
        // name must hold no "," or ":", as reading splits the text at both.
        std::string text;
        for (std::size_t column = 0; column < layout.columns->size(); ++column) {
            if (const std::optional<ColumnLayout>& shown = (*layout.columns)[column])
                text += (text.empty() ? "" : ",") + name(static_cast<int>(column)) + ":" +
                        std::to_string(shown->width) + (shown->shown ? ":1" : ":0");
        }
        values.push_back({setting::kColumns, text});
    }
    if (layout.order) {
        std::string text;
        for (const int column : *layout.order)
            text += (text.empty() ? "" : ",") + name(column);
        values.push_back({setting::kColumnOrder, text});
    }
    if (layout.sort) {
        values.push_back({setting::kSortColumn, name(layout.sort->column)});
        values.push_back(
            {setting::kSortOrder, layout.sort->descending ? "descending" : "ascending"});
    }
    if (layout.viewMode)
        values.push_back({setting::kViewMode, std::to_string(*layout.viewMode)});
    for (const auto& [key, text] : values) {
        // The first failure ends the writing, but settings written before it stay, so the file may
        // then hold new and old parts together.
        if (const int error = WriteSetting(file, key, text))
            return error;
    }
    return 0;
}

} // namespace cartolux
