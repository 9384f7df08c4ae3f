#pragma once

#include <string_view>

namespace cartolux {

inline constexpr const char* kRomPatterns = "*.smc;*.swc;*.sfc;*.078;*.fig;*.1";

// True when the name matches one of the ROM patterns, ignoring case.
bool MatchesRomPattern(std::string_view name);

// True for the archives whose entries can be listed as ROMs: ".zip" and ".7z", ignoring case.
bool IsArchiveName(std::string_view name);

} // namespace cartolux
