#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cartolux {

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
[[nodiscard]] int WriteSetting(const std::string& file, std::string_view section,
                               std::string_view key, std::string_view value);

} // namespace cartolux
