/*
 * Resolves the typed executer path to a program file, either directly or by walking the
 * colon-separated search path. SearchPath supplies that list, and the current directory passed in
 * anchors every relative path and entry.
 */
#include "launch/ExecuterProgram.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace cartolux {

namespace {

std::string Joined(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

std::string Absolute(std::string_view path, std::string_view currentDirectory) {
    return path.starts_with('/') ? std::string(path) : Joined(currentDirectory, path);
}

} // namespace

std::string SearchPath() {
    if (const char* path = std::getenv("PATH"))
        return path;
    // The first call only asks for the size, which counts the closing NUL; the resize below drops
    // it again.
    const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
    std::string fallback(size, '\0');
    if (size == 0 || ::confstr(_CS_PATH, fallback.data(), size) == 0)
        return "/bin:/usr/bin";
    fallback.resize(size - 1);
    return fallback;
}

std::optional<std::string> ExecuterProgram(std::string_view executerPath,
                                           std::string_view currentDirectory,
                                           std::string_view searchPath, int& error) {
    if (executerPath.find('/') != std::string_view::npos)
        return Absolute(executerPath, currentDirectory);
    // Set before the search and not cleared on success, so it means something only when nothing is
    // returned. A path with a slash leaves it untouched and is not checked for existence.
    error = ENOENT;
    if (executerPath.empty())
        return std::nullopt;
    // The <= lets a trailing empty entry count: for "/bin:" the second round starts at 5, the
    // size, and tries the current directory.
    for (std::size_t begin = 0; begin <= searchPath.size();) {
        const std::size_t colon = std::min(searchPath.find(':', begin), searchPath.size());
        const std::string_view entry = searchPath.substr(begin, colon - begin);
        begin = colon + 1;
        const std::string candidate =
            Joined(Absolute(entry.empty() ? "." : entry, currentDirectory), executerPath);
        struct stat status {};
        if (::stat(candidate.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        // Remembered while the search goes on, since a later folder may hold one that can be run.
        error = EACCES;
    }
    return std::nullopt;
}

} // namespace cartolux
