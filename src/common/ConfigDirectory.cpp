#include "common/ConfigDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace cartolux {

namespace {

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The home of the passwd entry, for sessions started without $HOME (services, sudo -i).
std::string PasswdHome() {
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    int result = 0;
    while ((result = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return result == 0 && found && found->pw_dir ? found->pw_dir : "";
}

// $VARIABLE/cartolux/, else the home's `fallback` folder with cartolux/ in it.
std::string XdgDirectory(const char* variable, const char* fallback) {
    // A relative XDG folder is invalid by the XDG rules and must be ignored.
    const std::string xdg = EnvironmentValue(variable);
    if (!xdg.empty() && xdg.front() == '/')
        return WithSlash(xdg) + "cartolux/";

    std::string home = EnvironmentValue("HOME");
    if (home.empty())
        home = PasswdHome();
    return home.empty() ? "" : WithSlash(home) + fallback + "/cartolux/";
}

} // namespace

std::string ConfigDirectory() {
    return XdgDirectory("XDG_CONFIG_HOME", ".config");
}

std::string CacheDirectory() {
    return XdgDirectory("XDG_CACHE_HOME", ".cache");
}

std::string DataDirectory() {
    return XdgDirectory("XDG_DATA_HOME", ".local/share");
}

std::string SettingsFile() {
    return ConfigDirectory() + "Cartlx.ini";
}

} // namespace cartolux
