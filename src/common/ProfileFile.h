#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cartolux {

// INI text as the profile routines see it: section and key names match without regard to case,
// the first match wins, a value is the text after "=" less surrounding blanks and one pair of
// enclosing quotes. A UTF-8 byte-order mark at the start is no part of the first line.
std::optional<std::string> ProfileLookup(std::string_view text, std::string_view section,
                                         std::string_view key);

// The text with the key set, every other line (and a byte-order mark) kept as it was; section
// and key are added when missing. A value that would lose blanks or quotes when read back is
// written inside one more pair of quotes.
std::string ProfileAssign(std::string_view text, std::string_view section, std::string_view key,
                          std::string_view value);

// A settings file larger than this is no settings file of ours.
inline constexpr std::size_t kSettingsFileLimit = 1024 * 1024;

// The settings file's text, or nothing with the reason in `error` (see ReadRegularFile): a
// FIFO, a device or a file past kSettingsFileLimit counts as unreadable.
[[nodiscard]] std::optional<std::string> ReadSettingsText(const std::string& file, int& error);

// What start-up finds: settings to restore, none yet (a first start), or a file that is there
// but cannot be read, which must then be left as it is.
enum class SettingsFileState { Readable, Missing, Unreadable };
[[nodiscard]] SettingsFileState SettingsFileStateOf(const std::string& file, int& error);

// The one line start-up prints on standard error for an unreadable settings file.
std::string UnreadableSettingsNotice(const std::string& file, int error);

// The value as written, cut at the first NUL and to at most 254 characters (trailing spaces
// dropped where the cut falls); "" for a missing or unreadable file, section or key.
[[nodiscard]] std::string ReadSetting(const std::string& file, std::string_view section,
                                      std::string_view key);

// Creates the folder, file, section and key as needed and replaces the file atomically. Refuses
// a line break or NUL in any of the texts, which would forge other lines, with EINVAL, and never
// replaces a file it cannot read. 0 on success, else the errno.
[[nodiscard]] int WriteSetting(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& file);

} // namespace cartolux
