#pragma once

#include <optional>
#include <string>

namespace cartolux {

inline constexpr const char* kSettingsSection = "General";
inline constexpr const char* kExecuterPathKey = "Path";
inline constexpr const char* kExecuterCommandKey = "Command";
inline constexpr const char* kRomFolderKey = "Rom";
inline constexpr const char* kArchivesKey = "Archives";

inline constexpr const char* kDefaultExecuterPath = "Zsnes.exe";
inline constexpr const char* kDefaultExecuterCommand = "-a -e";

// The emulator a ROM is run in and the parameters it is given.
struct ExecuterSettings {
    std::string path;
    std::string command;

    friend bool operator==(const ExecuterSettings&, const ExecuterSettings&) = default;
};

// Everything the settings file keeps.
struct Settings {
    ExecuterSettings executer;
    std::string romFolder;

    friend bool operator==(const Settings&, const Settings&) = default;
};

// Start-up: when the settings file exists, its three values (a missing key gives ""); else the
// defaults are written, "Path", "Command", then "Rom", and nothing comes back, so the window
// stays as it started. A file that cannot be written then is tried again on the next start.
// A file that is there but cannot be read (no regular file, too large) is left alone: nothing
// comes back and `notice` holds the one line to tell the user.
[[nodiscard]] std::optional<Settings>
RestoreOrWriteDefaults(const std::string& file, const Settings& defaults, std::string& notice);

// Options' "Cancel" reads them back; a missing key or file gives "".
[[nodiscard]] ExecuterSettings ReadExecuterSettings(const std::string& file);

// Options' "OK": "Path" first, then "Command", each whatever became of the other. 0 on
// success, else the errno of the first write that failed.
[[nodiscard]] int WriteExecuterSettings(const std::string& file, const ExecuterSettings& executer);

// "Archives": whether the ROMs inside zip and 7z files are listed. On unless the file says "0",
// so a settings file from before the key keeps the default.
[[nodiscard]] bool ReadArchivesSetting(const std::string& file);
// Writes "1" or "0"; 0 on success, else the errno.
[[nodiscard]] int WriteArchivesSetting(const std::string& file, bool lookInside);

} // namespace cartolux
