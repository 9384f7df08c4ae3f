#include "browser/RomFileList.h"

#include "common/TextHelpers.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>

namespace cartolux {

namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() &&
           std::ranges::equal(name.substr(name.size() - suffix.size()), suffix,
                              [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

// "*.smc;*.swc" gives ".smc" and ".swc": every pattern is a star before a suffix.
std::vector<std::string> RomSuffixes() {
    std::vector<std::string> suffixes;
    const std::string_view patterns = kRomPatterns;
    for (std::size_t begin = 0; begin <= patterns.size();) {
        const std::size_t end = std::min(patterns.find(';', begin), patterns.size());
        suffixes.emplace_back(patterns.substr(begin + 1, end - begin - 1));
        begin = end + 1;
    }
    return suffixes;
}

// The folder's own entry tells the type on most file systems; a link, or a file system that
// does not say, costs one status call to learn what the name stands for.
bool IsRegularFile(DIR* folder, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return entry.d_type == DT_REG;
    struct stat status {};
    return ::fstatat(::dirfd(folder), entry.d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

std::vector<std::string> RomNamesIn(const std::string& path) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
    if (!folder)
        return names;
    while (const dirent* entry = ::readdir(folder.get())) {
        // Matching first keeps any status call to the few names that can be ROMs.
        if (MatchesRomPattern(entry->d_name) && IsRegularFile(folder.get(), *entry))
            names.emplace_back(entry->d_name);
    }
    std::ranges::sort(names, NameComesBefore);
    return names;
}

} // namespace

bool MatchesRomPattern(const std::string& name) {
    static const std::vector<std::string> suffixes = RomSuffixes();
    return std::ranges::any_of(
        suffixes, [&](const std::string& suffix) { return EndsWithIgnoringCase(name, suffix); });
}

void RomFileList::setPath(const std::string& folder) {
    path_ = folder;
    refresh();
}

void RomFileList::refresh() {
    names_ = RomNamesIn(path_);
}

} // namespace cartolux
