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
    // The errno of the first ROM-named entry whose own status could not be read, as in a folder
    // that can be read but not searched; 0 when every entry was told apart. Such a folder's
    // names are no complete list.
    int error() const { return error_; }

private:
    std::string path_;
    std::vector<std::string> names_;
    int error_ = 0;
};

} // namespace cartolux
