#pragma once

#include <string>

namespace cartolux {

// $XDG_CONFIG_HOME/cartolux/ or ~/.config/cartolux/, always with a trailing "/"; "" when the
// environment names no home at all.
std::string ConfigDirectory();

// $XDG_CACHE_HOME/cartolux/ or ~/.cache/cartolux/, by the same rules.
std::string CacheDirectory();

// $XDG_DATA_HOME/cartolux/ or ~/.local/share/cartolux/, by the same rules: what is kept for the
// user rather than cached.
std::string DataDirectory();

// Worked out afresh on every call, so a changed environment (as in tests) takes effect at once.
std::string SettingsFile();

} // namespace cartolux
