#include "browser/RomFileList.h"

#include "common/TextHelpers.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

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

struct FolderNames {
    std::vector<std::string> names;
    int error = 0;
};

// The folder's own entry tells the type on most file systems; a link, or a file system that
// does not say, costs one status call to learn what the name stands for. A link that leads
// nowhere is no ROM file; an entry whose own status cannot be read is an error, not a file
// that is not there.
bool IsRegularFile(DIR* folder, const dirent& entry, int& error) {
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return entry.d_type == DT_REG;
    struct stat status {};
    if (::fstatat(::dirfd(folder), entry.d_name, &status, 0) == 0)
        return S_ISREG(status.st_mode);
    if (::fstatat(::dirfd(folder), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 &&
        errno != ENOENT)
        error = errno;
    return false;
}

FolderNames RomNamesIn(const std::string& path) {
    FolderNames found;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
    if (!folder)
        return found;
    // The names of a folder that can be read but not searched are no list of its files.
    if (::faccessat(::dirfd(folder.get()), ".", X_OK, AT_EACCESS) != 0) {
        found.error = errno;
        return found;
    }
    while (const dirent* entry = ::readdir(folder.get())) {
        // Matching first keeps any status call to the few names that can be ROMs.
        int error = 0;
        if (MatchesRomPattern(entry->d_name) && IsRegularFile(folder.get(), *entry, error))
            found.names.emplace_back(entry->d_name);
        if (found.error == 0)
            found.error = error;
    }
    std::ranges::sort(found.names, NameComesBefore);
    return found;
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
    FolderNames found = RomNamesIn(path_);
    names_ = std::move(found.names);
    error_ = found.error;
}

} // namespace cartolux
