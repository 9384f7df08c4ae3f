/*
 * Keeps a list of DAT paths as one setting value. Reading looks the value up in the settings text
 * and splits it at the separator; writing joins the paths and hands the result to WriteSetting.
 */
#include "dat/DatSetting.h"

#include "common/IniText.h"
#include "common/ProfileFile.h"
#include "common/Settings.h"

namespace cartolux {

namespace {

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::vector<std::string> DatPaths(std::string_view value) {
    std::vector<std::string> paths;
    while (!value.empty()) {
        // Without a further separator find gives npos, and the minimum makes the rest of the value
        // the last piece.
        const std::size_t end = std::min(value.find(kDatSeparator), value.size());
        const std::string_view path = TrimBlanks(value.substr(0, end));
        // " a.dat || b.dat" gives "a.dat" and "b.dat": the blank-only or empty pieces are skipped
        // here.
        if (!path.empty())
            paths.emplace_back(path);
        // After the last piece end + 1 would pass the end of the view, which remove_prefix does
        // not allow.
        value.remove_prefix(std::min(end + 1, value.size()));
    }
    return paths;
}

std::string DatSettingValue(const std::vector<std::string>& paths) {
    std::string value;
    // The separator goes before a path once the value holds something, so none stands at the
    // start.
    for (const std::string& path : paths)
        value += (value.empty() ? "" : std::string(1, kDatSeparator)) + path;
    return value;
}

std::vector<std::string> ReadDatSetting(const std::string& settingsFile) {
    // Not through ReadSetting: its 254-character cut would lose the later paths.
    int error = 0;
    const std::optional<std::string> text = ReadSettingsText(settingsFile, error);
    // The errno is dropped: a caller can't tell an unreadable file from an empty list.
    if (!text)
        return {};
    return DatPaths(
        ProfileLookup(*text, setting::kDatFiles.section, setting::kDatFiles.name).value_or(""));
}

int WriteDatSetting(const std::string& settingsFile, const std::vector<std::string>& paths) {
    return WriteSetting(settingsFile, setting::kDatFiles, DatSettingValue(paths));
}

} // namespace cartolux
