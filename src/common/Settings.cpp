#include "common/Settings.h"

#include "common/ProfileFile.h"

namespace cartolux {

std::optional<Settings> RestoreOrWriteDefaults(const std::string& file, const Settings& defaults,
                                               std::string& notice) {
    int error = 0;
    const SettingsFileState state = SettingsFileStateOf(file, error);
    if (state == SettingsFileState::Unreadable) {
        // The defaults stay in memory; every later write refuses the file, so it is kept.
        notice = UnreadableSettingsNotice(file, error);
        return std::nullopt;
    }
    if (state == SettingsFileState::Readable) {
        Settings stored;
        stored.executer.path = ReadSetting(file, kSettingsSection, kExecuterPathKey);
        stored.romFolder = ReadSetting(file, kSettingsSection, kRomFolderKey);
        stored.executer.command = ReadSetting(file, kSettingsSection, kExecuterCommandKey);
        return stored;
    }
    // Nothing stops for a file that cannot be written: the defaults are in force all the same.
    (void)WriteExecuterSettings(file, defaults.executer);
    (void)WriteSetting(file, kSettingsSection, kRomFolderKey, defaults.romFolder);
    return std::nullopt;
}

ExecuterSettings ReadExecuterSettings(const std::string& file) {
    return {ReadSetting(file, kSettingsSection, kExecuterPathKey),
            ReadSetting(file, kSettingsSection, kExecuterCommandKey)};
}

int WriteExecuterSettings(const std::string& file, const ExecuterSettings& executer) {
    // Each key is written whatever became of the other, as two separate settings are.
    const int pathError = WriteSetting(file, kSettingsSection, kExecuterPathKey, executer.path);
    const int commandError =
        WriteSetting(file, kSettingsSection, kExecuterCommandKey, executer.command);
    return pathError != 0 ? pathError : commandError;
}

bool ReadArchivesSetting(const std::string& file) {
    return ReadSetting(file, kSettingsSection, kArchivesKey) != "0";
}

int WriteArchivesSetting(const std::string& file, bool lookInside) {
    return WriteSetting(file, kSettingsSection, kArchivesKey, lookInside ? "1" : "0");
}

} // namespace cartolux
