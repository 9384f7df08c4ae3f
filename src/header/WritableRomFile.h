#pragma once

#include "header/ByteSource.h"

#include <cstdint>
#include <string>

namespace cartolux {

// A ROM file open for reading and writing in place: never created, truncated or extended.
// Only regular files open, so a FIFO or device named like a ROM is refused. Errors are kept
// as errno values, the first one winning, as in RomFile.
class WritableRomFile final : public ByteSource {
public:
    explicit WritableRomFile(const std::string& path);
    ~WritableRomFile() override;
    WritableRomFile(const WritableRomFile&) = delete;
    WritableRomFile& operator=(const WritableRomFile&) = delete;

    void read(std::uint64_t offset, std::span<std::uint8_t> out) override;

    // Writes all the bytes, which must lie inside the file; false after any failure.
    bool write(std::uint64_t offset, std::span<const std::uint8_t> bytes);

    // Closes the file, which can be the first to report a failed write; false after any.
    bool close();

    std::uint64_t length() const { return length_; }
    int error() const { return error_; }

private:
    void fail(int code);

    int fd_ = -1;
    int error_ = 0;
    std::uint64_t length_ = 0;
};

} // namespace cartolux
