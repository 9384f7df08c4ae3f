#pragma once

#include "common/MappingGuard.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <sys/mman.h>
#include <sys/types.h>

namespace cartolux {

// How a file is mapped: ::mmap, or a stand-in for a file system that refuses it.
using MapCall = void* (*)(void* address, std::size_t length, int protection, int flags, int fd,
                          off_t offset);

// A regular file's bytes for reading. Mapped where its file system lets it, so only the pages
// read lately are in memory and a pass over a large file costs no copy of it; read whole where
// it does not. A file another program shrinks meanwhile reads as zeros past its new end rather
// than ending the process (MappingGuard), and changed() tells.
class MappedFile final {
public:
    // The file of at most `limit` bytes; nothing with the reason in `error`, as ReadRegularFile
    // gives it.
    [[nodiscard]] static std::optional<MappedFile>
    Open(const std::string& path, std::uint64_t limit, int& error, MapCall map = ::mmap);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&&) = delete;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

    // Whether the bytes are a map of the file rather than a copy read whole.
    [[nodiscard]] bool mapped() const { return mappedLength_ > 0; }

    // Lets the pages read so far leave memory; they are read again from the file (or the
    // system's cache of it) when they are next needed. Nothing for a file read whole.
    void letPagesGo() const;

    // Whether the file is no longer as it was opened: another length, modification or change
    // time, a page of the map that could not be read, or a read whole that gave another
    // length than the file had.
    [[nodiscard]] bool changed() const;

private:
    struct Seen {
        off_t length = 0;
        timespec modified{};
        timespec statusChanged{};
    };
    MappedFile(int fd, const Seen& seen);
    [[nodiscard]] bool map(MapCall map);
    [[nodiscard]] int readWhole();

    int fd_ = -1;
    Seen seen_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mappedLength_ = 0;
    std::unique_ptr<MappingGuard> guard_;
    std::unique_ptr<std::uint8_t[]> copy_;
};

} // namespace cartolux
