#pragma once

#include <string>
#include <string_view>

namespace cartolux {

std::string TrimAtNul(std::string_view text);
std::string TrimTrailingSpaces(std::string_view text);

// Ends the path in "/" unless it already does. Blanks are part of a name: "trail " is not
// "trail".
void AddTrailingSlash(std::string& path);

// The order of names in the file list and the folder tree: without regard to ASCII case, and
// by bytes between names that differ only in case, so it never depends on how a folder happens
// to list them.
bool NameComesBefore(const std::string& a, const std::string& b);
// The same order made once per name, for sorting many, written onto the end of `keys` (which
// may hold others before it): NameComesBefore(a, b) exactly when the key of a is less than
// that of b, for names without a NUL byte.
void AppendNameSortKey(std::string& keys, const std::string& name);

// Bytes of the UTF-8 character the text starts with. A byte that starts no well-formed
// sequence (overlong forms, surrogates and values past U+10FFFF included) is one character, so
// text that is not valid UTF-8, as a file name may be, still counts.
std::size_t Utf8CharacterLength(std::string_view text);
std::size_t Utf8CharacterCount(std::string_view text);
// How many bytes at the start of the text are well-formed UTF-8: the text's length when all are.
[[nodiscard]] std::size_t Utf8ValidLength(std::string_view text);

} // namespace cartolux
