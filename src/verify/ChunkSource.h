#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace cartolux {

struct ChunkRead {
    std::size_t size = 0; // bytes put at the front of the buffer; 0 at the end
    int error = 0;        // errno of a failed read, else 0
};

// The bytes of one dump in order, a chunk at a time: a file, or an entry of an archive.
class ChunkSource {
public:
    virtual ~ChunkSource() = default;
    [[nodiscard]] virtual ChunkRead next(std::span<std::uint8_t> buffer) = 0;
};

// A regular file read from its start to its end.
class FileChunkSource final : public ChunkSource {
public:
    // Takes over an open descriptor and closes it.
    explicit FileChunkSource(int fd);
    ~FileChunkSource() override;
    FileChunkSource(const FileChunkSource&) = delete;
    FileChunkSource& operator=(const FileChunkSource&) = delete;

    [[nodiscard]] ChunkRead next(std::span<std::uint8_t> buffer) override;

private:
    int fd_;
};

} // namespace cartolux
