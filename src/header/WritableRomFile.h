#pragma once

#include "common/FileIdentity.h"
#include "common/FileKey.h"
#include "header/ByteSource.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace cartolux {

// Puts some of the bytes at an offset of the open file, as pwrite does: how many it put, or -1
// with errno set. Empty means pwrite itself; a test gives one that fails part-way.
using PositionalWrite =
    std::function<ssize_t(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset)>;

// A ROM file open for reading and writing in place: never created, truncated or extended.
// Only regular files open, so a FIFO or device named like a ROM is refused. Errors are kept
// as errno values, the first one winning, as in RomFile. Given the identity the caller saw,
// it refuses, before any byte is written, a file that is no longer that file.
class WritableRomFile final : public ByteSource {
public:
    explicit WritableRomFile(const std::string& path,
                             const std::optional<FileIdentity>& seen = std::nullopt,
                             PositionalWrite write = {});
    ~WritableRomFile() override;
    WritableRomFile(const WritableRomFile&) = delete;
    WritableRomFile& operator=(const WritableRomFile&) = delete;

    void read(std::uint64_t offset, std::span<std::uint8_t> out) override;

    // Writes all the bytes, which must lie inside the file; false after any failure.
    bool write(std::uint64_t offset, std::span<const std::uint8_t> bytes);

    // Closes the file, which can be the first to report a failed write; false after any.
    bool close();

    std::uint64_t length() const { return identity_.length; }
    int error() const { return error_; }

    // Why the open file is not the one seen, in words; nothing when it is (or none was given).
    // The file then counts as failed and nothing is read or written.
    const std::optional<std::string>& replaced() const { return replaced_; }

    // The file as opened, for reopening the same one.
    const FileIdentity& identity() const { return identity_; }
    // Its length and times as opened, and as they are now through the same descriptor: any
    // write since, by another program or our own, gives other times. Nothing after a failure.
    const FileKey& openedKey() const { return openedKey_; }
    [[nodiscard]] std::optional<FileKey> keyNow();
    const PositionalWrite& writer() const { return write_; }

private:
    // Only a regular file, and only the one seen.
    void checkOpened(const std::optional<FileIdentity>& seen);
    void fail(int code);
    ssize_t writeSome(std::span<const std::uint8_t> bytes, std::uint64_t offset);

    int fd_ = -1;
    int error_ = 0;
    FileIdentity identity_;
    FileKey openedKey_;
    std::optional<std::string> replaced_;
    PositionalWrite write_;
};

} // namespace cartolux
