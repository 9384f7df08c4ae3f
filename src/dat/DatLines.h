#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cartolux {

// A text handed over in pieces cut anywhere, given back line by line, each without its line
// end ("\n" or "\r\n"), with its number from 1.
class DatLines final {
public:
    // Calls `line(text, number)` for each line the piece ends; false as soon as a call is.
    template <typename Line> bool take(std::string_view text, Line&& line) {
        for (;;) {
            const std::size_t end = text.find('\n');
            if (end == std::string_view::npos) {
                partial_.append(text);
                return true;
            }
            bool going = true;
            if (partial_.empty()) {
                going = line(WithoutReturn(text.substr(0, end)), ++number_);
            } else {
                partial_.append(text.substr(0, end));
                going = line(WithoutReturn(partial_), ++number_);
                partial_.clear();
            }
            if (!going)
                return false;
            text.remove_prefix(end + 1);
        }
    }

    // The last line, when the text does not end with a line end.
    template <typename Line> bool finish(Line&& line) {
        if (partial_.empty())
            return true;
        const bool going = line(WithoutReturn(partial_), ++number_);
        partial_.clear();
        return going;
    }

    // Of the last line given.
    [[nodiscard]] std::size_t number() const { return number_; }

private:
    static std::string_view WithoutReturn(std::string_view line) {
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        return line;
    }

    std::string partial_;
    std::size_t number_ = 0;
};

} // namespace cartolux
