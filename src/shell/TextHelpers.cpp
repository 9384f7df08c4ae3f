/*
 * Trims text and closes paths with a slash.
 */
#include "shell/TextHelpers.h"

namespace cartolux {

std::string TrimAtNul(std::string_view text) {
    // Without a NUL, find gives npos and substr keeps the whole text.
    return std::string(text.substr(0, text.find('\0')));
}

std::string TrimTrailingSpaces(std::string_view text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

void AddTrailingSlash(std::string& path) {
    std::string trimmed = TrimTrailingSpaces(path);
    // Returns with the path untouched, spaces included: "a/ " stays as it is, while "a " becomes
    // "a/".
    if (!trimmed.empty() && trimmed.back() == '/')
        return;
    path = std::move(trimmed) + "/";
}

} // namespace cartolux
