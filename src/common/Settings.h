#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cartolux {

// A key of the settings file: its section, its name, and the value a first start writes (empty
// for a key written only when the user sets it).
struct SettingKey {
    std::string_view section;
    std::string_view name;
    std::string_view firstValue = {};
};

// Every key Cartolux keeps, in one table: [General] holds what the user sets, [Layout] the
// main window's layout as it was closed.
namespace setting {
inline constexpr std::string_view kGeneral = "General";
inline constexpr std::string_view kLayout = "Layout";
inline constexpr std::string_view kOrganize = "Organize";

inline constexpr SettingKey kExecuterPath{kGeneral, "Path", "Zsnes.exe"};
inline constexpr SettingKey kExecuterCommand{kGeneral, "Command", "-a -e"};
inline constexpr SettingKey kRomFolder{kGeneral, "Rom"};     // first written as the start folder
inline constexpr SettingKey kArchives{kGeneral, "Archives"}; // on unless "0"
inline constexpr SettingKey kDatFiles{kGeneral, "Dat"};
inline constexpr SettingKey kSubfolders{kGeneral, "Subfolders"}; // off unless "1"

inline constexpr SettingKey kWindowPlace{kLayout, "Window"};
inline constexpr SettingKey kMaximized{kLayout, "Maximized"};
inline constexpr SettingKey kColumns{kLayout, "Columns"};
inline constexpr SettingKey kColumnOrder{kLayout, "ColumnOrder"};
inline constexpr SettingKey kSortColumn{kLayout, "SortColumn"};
inline constexpr SettingKey kSortOrder{kLayout, "SortOrder"};
inline constexpr SettingKey kViewMode{kLayout, "ViewMode"};

// Tools > "Organize collection...", as it was last run.
inline constexpr SettingKey kSetOutput{kOrganize, "Output"};
inline constexpr SettingKey kSetAction{kOrganize, "Action"}; // copy, move, hardlink, symlink
inline constexpr SettingKey kSetZip{kOrganize, "Zip"};
inline constexpr SettingKey kSetRemoveHeaders{kOrganize, "RemoveHeaders"};
inline constexpr SettingKey kSetSubfolders{kOrganize, "Subfolders"};
inline constexpr SettingKey kSetOneGameOneRom{kOrganize, "OneGameOneRom"};
inline constexpr SettingKey kSetRegions{kOrganize, "Regions"};
inline constexpr SettingKey kSetLanguages{kOrganize, "Languages"};
inline constexpr SettingKey kSetNoPrerelease{kOrganize, "NoPrerelease"};
inline constexpr SettingKey kSetClean{kOrganize, "Clean"};
inline constexpr SettingKey kSetBackup{kOrganize, "Backup"};
inline constexpr SettingKey kSetUncheckedDats{kOrganize, "UncheckedDats"};
} // namespace setting

// ReadSetting and WriteSetting of the profile file, for a key of the table.
[[nodiscard]] std::string ReadSetting(const std::string& file, const SettingKey& key);
[[nodiscard]] int WriteSetting(const std::string& file, const SettingKey& key,
                               std::string_view value);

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

// "Subfolders": whether Verify folder, the collection report and the renames to DAT names take
// the subfolders of the folder too. Off unless the file says "1".
[[nodiscard]] bool ReadSubfoldersSetting(const std::string& file);
// Writes "1" or "0"; 0 on success, else the errno.
[[nodiscard]] int WriteSubfoldersSetting(const std::string& file, bool included);

} // namespace cartolux
