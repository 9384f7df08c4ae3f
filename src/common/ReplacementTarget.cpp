/*
 * Works out what a write to a path would act on, without opening or changing anything. A stat,
 * which follows links, first tells the kind of file. Only for a regular or missing one does
 * EndOfLinks walk the chain again by name, because the caller needs the final path itself; the
 * access check is then made on that path.
 */
#include "common/ReplacementTarget.h"

#include "common/Folders.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace cartolux {

namespace {

constexpr int kMaxLinkHops = 40; // as the kernel allows

// Follows the links by name, down to the first name that is no link or does not exist.
std::optional<std::string> EndOfLinks(const std::string& path, int& error) {
    std::string current = path;
    // Counts the links followed so far: 40 are followed, and a 41st ends in ELOOP, so a loop of
    // links cannot run forever.
    for (int hops = 0;; ++hops) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0) {
            if (errno == ENOENT)
                return current;
            error = errno;
            return std::nullopt;
        }
        if (!S_ISLNK(status.st_mode))
            return current;
        if (hops == kMaxLinkHops) {
            error = ELOOP;
            return std::nullopt;
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), target, sizeof target);
        if (length < 0) {
            error = errno;
            return std::nullopt;
        }
        // readlink writes no terminating NUL, so the length it returns sets the end.
        const std::string next(target, static_cast<std::size_t>(length));
        // A relative target counts from the link's own folder: /a/b pointing to c gives /a/c.
        current = next.starts_with('/') ? next : FolderOf(current) + '/' + next;
    }
}

} // namespace

std::optional<ReplacementTarget> FindReplacementTarget(const std::string& path, int& error) {
    struct stat status {};
    const bool exists = ::stat(path.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) {
        error = errno;
        return std::nullopt;
    }
    if (exists && S_ISDIR(status.st_mode)) {
        error = EISDIR;
        return std::nullopt;
    }
    // The system follows links such as /dev/stdout that name no file by path.
    if (exists && !S_ISREG(status.st_mode))
        return ReplacementTarget{ReplacementTarget::Kind::Other, path, 0};

    const std::optional<std::string> end = EndOfLinks(path, error);
    if (!end)
        return std::nullopt;
    if (!exists)
        return ReplacementTarget{ReplacementTarget::Kind::Missing, *end, 0};
    if ((status.st_mode & S_IWUSR) == 0) {
        error = EACCES;
        return std::nullopt;
    }
    if (::access(end->c_str(), W_OK) != 0) {
        error = errno;
        return std::nullopt;
    }
    return ReplacementTarget{ReplacementTarget::Kind::Regular, *end, status.st_mode & 07777};
}

} // namespace cartolux
