#include "edit/Companions.h"

#include "common/RomPatterns.h"

#include <algorithm>
#include <array>
#include <dirent.h>
#include <sys/stat.h>

namespace cartolux {

namespace {

constexpr std::array<std::string_view, 9> kCompanionExtensions = {
    ".srm", ".sav", ".rtc", ".sa1", ".cht", ".bps", ".ips", ".ups", ".state"};

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
    return lower;
}

std::string_view ExtensionOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot);
}

// "roms/" of "roms/x.sfc", "" of "x.sfc".
std::string FolderPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool IsRegularFile(const std::string& folder, const dirent& entry) {
    if (entry.d_type == DT_REG)
        return true;
    if (entry.d_type != DT_UNKNOWN)
        return false;
    struct stat status {};
    const std::string path = (folder.empty() ? std::string() : folder) + entry.d_name;
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

bool IsCompanionName(std::string_view name) {
    const std::string extension = Lower(ExtensionOf(name));
    // ".st0" to ".st9", the save states of one slot each.
    if (extension.size() == 4 && extension.starts_with(".st") && extension[3] >= '0' &&
        extension[3] <= '9')
        return true;
    return std::find(kCompanionExtensions.begin(), kCompanionExtensions.end(), extension) !=
           kCompanionExtensions.end();
}

std::string BaseNameOf(std::string_view name) {
    return std::string(name.substr(0, name.size() - ExtensionOf(name).size()));
}

const CompanionFinder::Names& CompanionFinder::namesIn(const std::string& folder) {
    const auto found = folders_.find(folder);
    if (found != folders_.end())
        return found->second;
    Names& names = folders_[folder];
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!listing)
        return names;
    while (const dirent* entry = ::readdir(listing)) {
        if (IsRegularFile(folder, *entry))
            names[BaseNameOf(entry->d_name)].emplace_back(entry->d_name);
    }
    ::closedir(listing);
    return names;
}

std::vector<Companion> CompanionFinder::of(const std::string& romPath,
                                           const std::string& newRomPath) {
    const std::string folder = FolderPart(romPath);
    const std::string romName = romPath.substr(folder.size());
    const Names& names = namesIn(folder);
    const auto sharing = names.find(BaseNameOf(romName));
    if (sharing == names.end())
        return {};
    const bool shared = std::any_of(
        sharing->second.begin(), sharing->second.end(), [&romName](const std::string& name) {
            return name != romName && (MatchesRomPattern(name) || IsArchiveName(name));
        });
    if (shared)
        return {};
    const std::string newFolder = FolderPart(newRomPath);
    const std::string newBase = BaseNameOf(std::string_view(newRomPath).substr(newFolder.size()));
    std::vector<Companion> companions;
    for (const std::string& name : sharing->second) {
        if (name != romName && IsCompanionName(name))
            companions.push_back(
                {folder + name, newFolder + newBase + std::string(ExtensionOf(name)), {}});
    }
    std::sort(companions.begin(), companions.end(),
              [](const Companion& a, const Companion& b) { return a.path < b.path; });
    return companions;
}

} // namespace cartolux
