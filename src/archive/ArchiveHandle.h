#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

struct archive;
struct archive_entry;

namespace cartolux {

struct ArchiveEntry;

// One zip or 7z archive open for reading, walked entry by entry. Failures are errno values: the
// system's for the file itself, EBADMSG for a damaged or truncated archive, EACCES for an
// encrypted entry. The first failure is kept.
class ArchiveHandle final {
public:
    explicit ArchiveHandle(const std::string& path);

    int error() const { return error_; }

    // The next entry's header, or nothing at the end or after a failure.
    archive_entry* next();
    // Walks to the entry and readies its data; false after a failure. An archive changed since
    // it was listed, so that another entry stands at the entry's place, fails with ENOENT.
    [[nodiscard]] bool seek(const ArchiveEntry& entry);
    // Up to `out.size()` bytes of the current entry's data; 0 at its end or after a failure.
    std::size_t read(std::span<std::uint8_t> out);

    std::uint64_t entrySize() const { return entrySize_; }

private:
    bool passData();
    void fail(int code);
    void failFromLibrary();

    std::unique_ptr<archive, int (*)(archive*)> archive_;
    int error_ = 0;
    std::size_t nextIndex_ = 0;
    std::uint64_t entrySize_ = 0;
};

// The entry's name as bytes in the locale's character set (a zip's name stored without the
// UTF-8 flag read as the zip's own CP437), else as UTF-8; nothing when it has none.
std::optional<std::string> EntryName(archive_entry* entry);

// The uncompressed size the entry claims; 0 when it claims none.
std::uint64_t EntrySize(archive_entry* entry);

} // namespace cartolux
