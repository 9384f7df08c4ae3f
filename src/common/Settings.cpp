#include "common/Settings.h"

#include "common/ProfileFile.h"

namespace cartolux {

std::string ReadSetting(const std::string& file, const SettingKey& key) {
    return ReadSetting(file, key.section, key.name);
}

int WriteSetting(const std::string& file, const SettingKey& key, std::string_view value) {
    return WriteSetting(file, key.section, key.name, value);
}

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
        stored.executer.path = ReadSetting(file, setting::kExecuterPath);
        stored.romFolder = ReadSetting(file, setting::kRomFolder);
        stored.executer.command = ReadSetting(file, setting::kExecuterCommand);
        return stored;
    }
    // Nothing stops for a file that cannot be written: the defaults are in force all the same.
    (void)WriteExecuterSettings(file, defaults.executer);
    (void)WriteSetting(file, setting::kRomFolder, defaults.romFolder);
    return std::nullopt;
}

ExecuterSettings ReadExecuterSettings(const std::string& file) {
    return {ReadSetting(file, setting::kExecuterPath),
            ReadSetting(file, setting::kExecuterCommand)};
}

int WriteExecuterSettings(const std::string& file, const ExecuterSettings& executer) {
    // Each key is written whatever became of the other, as two separate settings are.
    const int pathError = WriteSetting(file, setting::kExecuterPath, executer.path);
    const int commandError = WriteSetting(file, setting::kExecuterCommand, executer.command);
    return pathError != 0 ? pathError : commandError;
}

bool ReadArchivesSetting(const std::string& file) {
    return ReadSetting(file, setting::kArchives) != "0";
}

int WriteArchivesSetting(const std::string& file, bool lookInside) {
    return WriteSetting(file, setting::kArchives, lookInside ? "1" : "0");
}

bool ReadSubfoldersSetting(const std::string& file) {
    return ReadSetting(file, setting::kSubfolders) == "1";
}

int WriteSubfoldersSetting(const std::string& file, bool included) {
    return WriteSetting(file, setting::kSubfolders, included ? "1" : "0");
}

} // namespace cartolux
