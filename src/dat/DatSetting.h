#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cartolux {

// The DAT files the window matches against, under "Dat" in the settings' [General] section,
// joined by "|": a character no DAT's name holds, unlike the blanks, commas and semicolons
// that file names do.
inline constexpr char kDatSeparator = '|';

// The paths of a setting's value, blanks around each and empty ones dropped.
[[nodiscard]] std::vector<std::string> DatPaths(std::string_view value);
[[nodiscard]] std::string DatSettingValue(const std::vector<std::string>& paths);

// The whole value, however long; none for a missing or unreadable file.
[[nodiscard]] std::vector<std::string> ReadDatSetting(const std::string& settingsFile);
// 0 on success, else the errno.
[[nodiscard]] int WriteDatSetting(const std::string& settingsFile,
                                  const std::vector<std::string>& paths);

} // namespace cartolux
