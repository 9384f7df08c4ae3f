#pragma once

#include "organize/SetOptions.h"

#include <string>
#include <string_view>
#include <vector>

namespace cartolux {

// The choices of Tools > "Organize collection..." as the settings keep them ([Organize]).
struct SetChoices {
    std::string output;
    SetAction action = SetAction::Copy;
    bool zip = false;
    bool removeHeaders = false;
    bool subfolders = true;
    bool oneGameOneRom = false;
    std::string regions;   // "USA, Europe": best first
    std::string languages; // "En, Fr"
    bool noPrerelease = false;
    bool clean = false;
    std::string backup;
    std::vector<std::string> uncheckedDats; // of the DAT files setting, those left out

    friend bool operator==(const SetChoices&, const SetChoices&) = default;
};

// A missing key keeps the choice's first value; so does a value that names none.
[[nodiscard]] SetChoices ReadSetChoices(const std::string& settingsFile);
// 0, or the errno of the first write that failed.
[[nodiscard]] int WriteSetChoices(const std::string& settingsFile, const SetChoices& choices);

// What a run is asked to do by the choices.
[[nodiscard]] SetOptions SetOptionsOf(const SetChoices& choices);

// "copy", "move", "hardlink", "symlink", and back; a name of none gives nothing.
[[nodiscard]] std::string_view SetActionName(SetAction action);
[[nodiscard]] std::optional<SetAction> SetActionNamed(std::string_view name);

// The path of a set's folder as its files' paths are made from it: "out/" is "out".
[[nodiscard]] std::string SetFolderPath(std::string path);

// "USA, Europe" gives USA and Europe; blanks around each and empty parts dropped.
[[nodiscard]] std::vector<std::string> PreferenceList(std::string_view text);

} // namespace cartolux
