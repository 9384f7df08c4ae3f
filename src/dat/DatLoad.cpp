/*
 * Turns a path or a text into DATs, or into the reason there are none. LoadDatFiles opens the
 * file, looks at its first bytes and sends an archive one way and plain text the other, then puts
 * the path, and a name where the header gave none, on each DAT of a plain file. Errno values
 * become readable reasons on the way out.
 */
#include "dat/DatLoad.h"

#include "common/WholeFile.h"
#include "dat/ArchivedDats.h"
#include "dat/DatText.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace cartolux {

namespace {

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ReadFailure(const std::string& path, int error) {
    switch (error) {
    case EISDIR:
        return "is a folder, not a DAT file";
    case EINVAL:
        return "not a regular file";
    case EFBIG: {
        struct stat status {};
        const std::string size =
            ::stat(path.c_str(), &status) == 0 ? std::to_string(status.st_size) + " bytes" : "";
        // Reads "too large (600000000 bytes; a DAT file may hold at most 512 MiB)"; if stat fails,
        // the size and its semicolon both drop out.
        return "too large (" + size + (size.empty() ? "" : "; ") + "a DAT file may hold at most " +
               std::to_string(kLargestDatFile >> 20) + " MiB)";
    }
    default:
        return std::strerror(error);
    }
}

// pread leaves the file offset alone, so looking here takes nothing from a later read. An empty or
// unreadable file counts as no archive.
bool IsArchive(int fd) {
    char start[8];
    const ssize_t count = ::pread(fd, start, sizeof start, 0);
    return count > 0 && IsArchiveStart({start, static_cast<std::size_t>(count)});
}

} // namespace

DatLoad ParseDatText(std::string_view text) {
    TextDatBytes bytes(text);
    return ReadDatText(bytes);
}

DatLoad LoadDatFiles(const std::string& path) {
    int error = 0;
    const int fd = OpenRegularFile(path, kLargestDatFile, error);
    if (fd < 0)
        return {{}, ReadFailure(path, error)};
    if (IsArchive(fd)) {
        ::close(fd);
        return LoadArchivedDats(path);
    }
    FileDatBytes bytes(fd, kLargestDatFile);
    DatLoad loaded = ReadDatText(bytes);
    // ReadDatText passes a read error on only as strerror's text, so the size limit is recognised
    // by comparing texts.
    if (loaded.error == std::strerror(EFBIG))
        loaded.error = ReadFailure(path, EFBIG);
    for (DatFile& dat : loaded.dats) {
        dat.setPath(path);
        if (dat.name().empty())
            dat.setName(FileNameOf(path));
    }
    return loaded;
}

} // namespace cartolux
