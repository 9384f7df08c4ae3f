/*
 * Keeps the choices for building a set in a settings file and turns them into the SetOptions that
 * planning takes. ReadSetChoices and WriteSetChoices go through the same keys, with flags as "1"
 * or "0" and the action by its name in kActionNames. Folders and preference lists are stored as
 * entered; SetOptionsOf is where they are trimmed and split.
 */
#include "organize/SetSettings.h"

#include "common/Settings.h"
#include "dat/DatSetting.h"

#include <array>
#include <utility>

namespace cartolux {

namespace {

// These names are what the settings file holds, so after changing one a stored choice is no longer
// recognised and the action falls back to its default.
constexpr std::array<std::pair<SetAction, std::string_view>, 4> kActionNames{{
    {SetAction::Copy, "copy"},
    {SetAction::Move, "move"},
    {SetAction::HardLink, "hardlink"},
    {SetAction::SymbolicLink, "symlink"},
}};

// Anything but "1" or "0" leaves `into` as it was, so the caller's default holds.
void ReadFlag(const std::string& file, const SettingKey& key, bool& into) {
    const std::string value = ReadSetting(file, key);
    if (value == "1" || value == "0")
        into = value == "1";
}

std::string_view FlagText(bool on) {
    return on ? "1" : "0";
}

} // namespace

std::string_view SetActionName(SetAction action) {
    for (const auto& [each, name] : kActionNames) {
        if (each == action)
            return name;
    }
    return "copy";
}

std::optional<SetAction> SetActionNamed(std::string_view name) {
    for (const auto& [action, each] : kActionNames) {
        if (each == name)
            return action;
    }
    return std::nullopt;
}

// Planning joins paths with "/" and compares files against the output plus "/", so "/sets//"
// becomes "/sets"; a lone "/" stays.
std::string SetFolderPath(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::vector<std::string> PreferenceList(std::string_view text) {
    std::vector<std::string> parts;
    // "Europe, ,USA" gives "Europe" and "USA": spaces around a part are cut and empty parts
    // dropped. Without a further comma the part runs to the end and start becomes size + 1, which
    // ends the loop, so an empty text gives an empty list.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        std::string_view part = text.substr(start, comma - start);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        if (!part.empty())
            parts.emplace_back(part);
        start = comma + 1;
    }
    return parts;
}

SetChoices ReadSetChoices(const std::string& file) {
    SetChoices choices;
    choices.output = ReadSetting(file, setting::kSetOutput);
    choices.action =
        SetActionNamed(ReadSetting(file, setting::kSetAction)).value_or(choices.action);
    ReadFlag(file, setting::kSetZip, choices.zip);
    ReadFlag(file, setting::kSetRemoveHeaders, choices.removeHeaders);
    ReadFlag(file, setting::kSetSubfolders, choices.subfolders);
    ReadFlag(file, setting::kSetOneGameOneRom, choices.oneGameOneRom);
    choices.regions = ReadSetting(file, setting::kSetRegions);
    choices.languages = ReadSetting(file, setting::kSetLanguages);
    ReadFlag(file, setting::kSetNoPrerelease, choices.noPrerelease);
    ReadFlag(file, setting::kSetClean, choices.clean);
    choices.backup = ReadSetting(file, setting::kSetBackup);
    choices.uncheckedDats = DatPaths(ReadSetting(file, setting::kSetUncheckedDats));
    return choices;
}

int WriteSetChoices(const std::string& file, const SetChoices& choices) {
    const std::pair<const SettingKey&, std::string> values[] = {
        {setting::kSetOutput, choices.output},
        {setting::kSetAction, std::string(SetActionName(choices.action))},
        {setting::kSetZip, std::string(FlagText(choices.zip))},
        {setting::kSetRemoveHeaders, std::string(FlagText(choices.removeHeaders))},
        {setting::kSetSubfolders, std::string(FlagText(choices.subfolders))},
        {setting::kSetOneGameOneRom, std::string(FlagText(choices.oneGameOneRom))},
        {setting::kSetRegions, choices.regions},
        {setting::kSetLanguages, choices.languages},
        {setting::kSetNoPrerelease, std::string(FlagText(choices.noPrerelease))},
        {setting::kSetClean, std::string(FlagText(choices.clean))},
        {setting::kSetBackup, choices.backup},
        {setting::kSetUncheckedDats, DatSettingValue(choices.uncheckedDats)},
    };
    // Stops at the first error; the keys before it are already written by then.
    for (const auto& [key, value] : values) {
        if (const int error = WriteSetting(file, key, value))
            return error;
    }
    return 0;
}

SetOptions SetOptionsOf(const SetChoices& choices) {
    SetOptions options;
    options.output = SetFolderPath(choices.output);
    options.action = choices.action;
    options.zip = choices.zip;
    options.removeHeaders = choices.removeHeaders;
    // Regions, languages and the prerelease choice take effect only with this one on; otherwise
    // they stay stored and have no part in the options.
    if (choices.oneGameOneRom)
        options.oneGameOneRom =
            GamePreferences{PreferenceList(choices.regions), PreferenceList(choices.languages),
                            choices.noPrerelease};
    // Without a backup folder there is nowhere to move files to, so cleaning is left out even when
    // it was chosen.
    if (choices.clean && !choices.backup.empty())
        options.cleanInto = SetFolderPath(choices.backup);
    return options;
}

} // namespace cartolux
