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
class ArchiveInput;

// What an archive is opened for: reading the first bytes of its entries, or whole entries.
enum class ArchiveUse { Starts, Streams };

// One zip or 7z archive open for reading, walked forward entry by entry. Failures are errno
// values: the system's for the file itself, EBADMSG for a damaged or truncated archive, EACCES
// for an encrypted entry. The first failure is kept.
class ArchiveHandle final {
public:
    explicit ArchiveHandle(const std::string& path, ArchiveUse use = ArchiveUse::Starts);
    ~ArchiveHandle();
    ArchiveHandle(const ArchiveHandle&) = delete;
    ArchiveHandle& operator=(const ArchiveHandle&) = delete;

    int error() const { return error_; }

    // The next entry's header, or nothing at the end or after a failure.
    archive_entry* next();
    // Where the entry next() gave last stands among all the archive's entries.
    std::size_t index() const { return nextIndex_ - 1; }
    // Walks forward to the entry and readies its data; false after a failure. An archive changed
    // since it was listed, so that another entry stands at the entry's place, or an entry
    // already walked past, fails with ENOENT.
    [[nodiscard]] bool seek(const ArchiveEntry& entry);
    // Whether seek() can still walk to the entry: nothing failed and it lies ahead.
    [[nodiscard]] bool ahead(const ArchiveEntry& entry) const;
    // How many entries it has walked to so far.
    std::size_t walked() const { return nextIndex_; }
    // Up to `out.size()` bytes of the current entry's data; 0 at its end or after a failure.
    std::size_t read(std::span<std::uint8_t> out);
    // Passes the rest of the current entry's data; false after a failure.
    bool passRest();

    std::uint64_t entrySize() const { return entrySize_; }
    // Whether each entry's data can be reached without reading the others' (a zip, unlike a
    // solid 7z); known once next() gave an entry.
    bool entriesApart() const;

private:
    void open(bool checksums);
    void checkEndedEntry();
    void fail(int code);
    void failFromLibrary();

    std::string path_;
    ArchiveUse use_;
    bool checksums_ = true; // zip entries' checksums are checked as their ends are read
    std::unique_ptr<ArchiveInput> input_; // outlives the reader over it
    std::unique_ptr<archive, int (*)(archive*)> archive_;
    archive_entry* current_ = nullptr;
    bool dataBegun_ = false; // some, but not all, of the current entry's data is read
    int error_ = 0;
    std::size_t nextIndex_ = 0;
    std::uint64_t entrySize_ = 0;
};

// The entry's name as UTF-8, whatever the caller's locale: a zip's name is UTF-8 when the zip
// says so and CP437 otherwise, a 7z's is Unicode. Nothing when the archive's bytes for it are
// no text in the character set they claim.
std::optional<std::string> EntryName(archive_entry* entry);

// What an entry whose name does not convert is shown and found by: its place in the archive.
std::string UnreadableEntryName(std::size_t index);

// The entry's name, or the stand-in for one that does not convert.
std::string ShownEntryName(archive_entry* entry, std::size_t index);

// The uncompressed size the entry claims; 0 when it claims none.
std::uint64_t EntrySize(archive_entry* entry);

} // namespace cartolux
