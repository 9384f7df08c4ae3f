#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct stat;

namespace cartolux {

// Which file a path named when it was looked at: a file moved away and replaced by another, or
// by a symbolic link to another, has another device or inode; one changed behind our back
// another length.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t length = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

[[nodiscard]] FileIdentity IdentityOf(const struct stat& status);

// The identity of the file the path leads to, links followed; nothing with the errno in
// `error` when it cannot be had.
[[nodiscard]] std::optional<FileIdentity> IdentityOfPath(const std::string& path, int& error);

// The identity of an open file.
[[nodiscard]] std::optional<FileIdentity> IdentityOfDescriptor(int fd, int& error);

// Whether the path names that very file with that length: the entry itself, a link never
// followed.
[[nodiscard]] bool NamesFile(const std::string& path, const FileIdentity& identity);

// Why the file now open is not the one that was seen, in words for the user; nothing when it
// is the same file with the same length.
[[nodiscard]] std::optional<std::string> IdentityChange(const FileIdentity& seen,
                                                        const FileIdentity& now);

} // namespace cartolux
