#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cartolux {

// The file's bytes, or nothing with the errno in `error`.
[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::string& path, int& error);

// The bytes of a regular file of at most `limit` bytes, or nothing with the reason in `error`:
// the system's errno, EISDIR for a folder, EINVAL for any other entry that is no regular file
// (a FIFO, a device, a socket) and EFBIG for a larger file. Never blocks on a FIFO and never
// reads an endless device.
[[nodiscard]] std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t limit,
                                                         int& error);
// The same file opened for reading, for a caller that reads it in pieces: the descriptor, or -1
// with the reason in `error`, as ReadRegularFile gives it.
[[nodiscard]] int OpenRegularFile(const std::string& path, std::uint64_t limit, int& error);

// Writes all of the text to an open descriptor, on through short writes and signals; 0, or
// the errno of the write that failed.
[[nodiscard]] int WriteAll(int fd, std::string_view text);

// Who may read a file that is new: only its owner, or whoever the user's umask lets.
enum class NewFileAccess { Private, UserDefault };

// What becomes of a target that is no regular file (a FIFO, a device, /dev/stdout): the
// window refuses it (ENOTSUP), the command line writes the text through it.
enum class OtherTarget { Refuse, WriteThrough };

// Writes the text to a temporary file beside the target and renames it over the target once
// it is complete and synced, so a reader sees the old file or the new one and a failure leaves
// the old one as it was, with nothing left beside it. A replaced file keeps its mode; a file
// whose mode lacks the owner's write bit is refused (EACCES), even for root. A symbolic link is
// kept and the file at the end of its chain replaced, or created when the link leads nowhere.
// 0 on success, else the errno.
[[nodiscard]] int ReplaceWholeFile(const std::string& path, std::string_view text,
                                   NewFileAccess access, OtherTarget other = OtherTarget::Refuse);

// Writes the bytes to a temporary file beside the path and links it in under the path once it
// is complete and synced, never over a file already there (EEXIST). Nothing is left behind
// after a failure. 0 on success, else the errno.
[[nodiscard]] int CreateWholeFile(const std::string& path, std::string_view bytes);

// Whether CreateWholeFile could make the path as far as can be told before anything is written:
// 0 when its folder is there and the name is free; EEXIST for a name taken (by a file, a folder
// or a link), ENOENT for an empty path, else the errno of asking for its folder (ENOENT,
// ENOTDIR...). A tool asks it before a long run whose end is the file.
[[nodiscard]] int NewFileError(const std::string& path);

} // namespace cartolux
