/*
 * Extracts one archived entry to a new file: the stream's chunks are written to a temporary file,
 * which is synced, closed and only then renamed to the target. Each step gives 0 or an errno, and
 * the first failure skips the rename and removes the temporary file.
 */
#include "archive/ArchiveExtraction.h"

#include "archive/ArchiveEntryStream.h"
#include "common/Folders.h"
#include "common/RenameNoReplace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cartolux {

namespace {

int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return count < 0 ? errno : EIO;
        bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
    return 0;
}

// A new file gets the mode the user's umask gives any new file.
int SetNewFileMode(int fd) {
    // The mask can only be read by setting it, so it is put back at once; 022 gives 0644 where
    // mkostemp gave 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
}

int FillAndClose(int fd, const std::string& archivePath, const ArchiveEntry& entry) {
    int writeError = 0;
    int error = SetNewFileMode(fd);
    if (error == 0)
        error = StreamArchiveEntry(archivePath, entry, [&](std::span<const std::uint8_t> chunk) {
            writeError = WriteAll(fd, chunk);
            return writeError == 0;
        });
    // A failed write reaches the stream as a refused chunk, ECANCELED; its own errno, such as
    // ENOSPC, says more.
    if (writeError != 0)
        error = writeError;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

} // namespace

int ExtractArchiveEntry(const std::string& archivePath, const ArchiveEntry& entry,
                        const std::string& target) {
    // Spares decompressing for a target that already exists; one made meanwhile is left to
    // RenameNoReplace.
    if (::access(target.c_str(), F_OK) == 0)
        return EEXIST;
    std::string temporary = FolderOf(target) + "/.cartolux-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = FillAndClose(fd, archivePath, entry);
    if (error == 0)
        error = RenameNoReplace(temporary, target);
    if (error != 0)
        ::unlink(temporary.c_str());
    return error;
}

std::string ExtractedFileName(const std::string& entryName) {
    // Both separators count: "a\b.smc" gives "b.smc", and "roms/" leaves nothing, so "rom".
    const std::size_t slash = entryName.find_last_of("/\\");
    std::string name = slash == std::string::npos ? entryName : entryName.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return "rom";
    return name;
}

} // namespace cartolux
