#pragma once

namespace cartolux {

inline constexpr const char* kSettingsSection = "General";
inline constexpr const char* kExecuterPathKey = "Path";
inline constexpr const char* kExecuterCommandKey = "Command";
inline constexpr const char* kRomFolderKey = "Rom";

inline constexpr const char* kDefaultExecuterPath = "Zsnes.exe";
inline constexpr const char* kDefaultExecuterCommand = "-a -e";

} // namespace cartolux
