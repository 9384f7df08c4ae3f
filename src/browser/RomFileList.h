#pragma once

#include <string>
#include <vector>

namespace cartolux {

inline constexpr const char* kRomPatterns = "*.smc;*.swc;*.sfc;*.078;*.fig;*.1";

// True when the name matches one of the ROM patterns, ignoring case.
bool MatchesRomPattern(const std::string& name);

// The hidden file list: names of the regular files of one folder that match the ROM patterns,
// ordered by name without regard to case. It reads the folder only on a new path or a refresh.
class RomFileList {
public:
    void setPath(const std::string& folder);
    void refresh();

    const std::string& path() const { return path_; }
    const std::vector<std::string>& names() const { return names_; }

private:
    std::string path_;
    std::vector<std::string> names_;
};

} // namespace cartolux
