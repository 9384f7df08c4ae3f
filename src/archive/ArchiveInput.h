#pragma once

#include "common/UnfilledBytes.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct archive;

namespace cartolux {

// An archive's file handed to the library in blocks of a chosen size. The library inflates a
// zip entry as far as one block of its compressed data goes, up to 256 KiB at a time; small
// blocks keep a read of an entry's first bytes from inflating much more than those. The file
// itself is read in larger pieces, which the small blocks are cut from.
class ArchiveInput final {
public:
    ArchiveInput(const std::string& path, std::size_t blockSize);
    ~ArchiveInput();
    ArchiveInput(const ArchiveInput&) = delete;
    ArchiveInput& operator=(const ArchiveInput&) = delete;

    // The errno of opening the file; 0 when open.
    int error() const { return error_; }
    // Opens the library's reader over the file: its status.
    int openReader(archive* reader);

private:
    static std::int64_t Read(archive* reader, void* self, const void** block);
    static std::int64_t Seek(archive* reader, void* self, std::int64_t offset, int whence);
    static std::int64_t Skip(archive* reader, void* self, std::int64_t count);

    int fd_ = -1;
    int error_ = 0;
    std::int64_t size_ = 0; // as it was opened: an archive that grows since is read as it was
    std::int64_t position_ = 0;
    std::size_t blockSize_;
    UnfilledBytes piece_;
    std::int64_t pieceStart_ = 0; // where in the file piece_ was read from
    std::size_t pieceFilled_ = 0;
};

} // namespace cartolux
