#include "archive/ArchiveHandle.h"

#include "archive/ArchiveEntry.h"
#include "archive/ArchiveInput.h"

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <clocale>
#include <vector>

namespace cartolux {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
// Little more than a header place: reading an entry's first 66 KiB inflates about as much.
constexpr std::size_t kStartBlockSize = 4 * 1024;

locale_t Utf8Locale() {
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C.UTF-8", nullptr);
    return locale;
}

// The library converts names into the calling thread's character set, and gives no name at
// all for one that does not fit it (in the C locale, any name beyond ASCII). So the thread
// speaks UTF-8 while the library reads names, whatever the process's locale: a per-thread
// switch that no other thread sees.
class Utf8Names final {
public:
    Utf8Names()
        : previous_(Utf8Locale() ? ::uselocale(Utf8Locale()) : nullptr) {}
    ~Utf8Names() {
        if (previous_)
            ::uselocale(previous_);
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    locale_t previous_;
};

archive* NewReader(bool checksums) {
    archive* reader = archive_read_new();
    if (!reader)
        return nullptr;
    // The central directory, not the local headers, says what a zip holds; 7z needs seeking too.
    archive_read_support_format_zip_seekable(reader);
    archive_read_support_format_7zip(reader);
    // A zip name stored without the UTF-8 flag is in the zip's own code page, whatever the locale.
    archive_read_set_format_option(reader, "zip", "hdrcharset", "CP437");
    if (!checksums)
        archive_read_set_format_option(reader, "zip", "ignorecrc32", "1");
    return reader;
}

} // namespace

ArchiveHandle::ArchiveHandle(const std::string& path, ArchiveUse use)
    : path_(path)
    , use_(use)
    , archive_(nullptr, archive_read_free) {
    // A start is seldom its entry's end, and a zip's checksum can only be checked at the end,
    // yet computing it cost a first listing of many zips a tenth of its time: only an entry
    // read to its end is checked, by reading it again.
    open(use == ArchiveUse::Streams);
}

void ArchiveHandle::open(bool checksums) {
    archive_.reset();
    input_ = std::make_unique<ArchiveInput>(path_, use_ == ArchiveUse::Starts ? kStartBlockSize
                                                                              : kBlockSize);
    checksums_ = checksums;
    current_ = nullptr;
    dataBegun_ = false;
    nextIndex_ = 0;
    if (input_->error() != 0) {
        fail(input_->error());
        return;
    }
    // The reader takes the character set names convert to when it is made.
    const Utf8Names utf8;
    archive_.reset(NewReader(checksums));
    if (!archive_) {
        fail(ENOMEM);
        return;
    }
    if (input_->openReader(archive_.get()) != ARCHIVE_OK)
        failFromLibrary();
}

// Reopens the archive with checksums checked, walks to the entry that was just read to its
// end and reads it again; the handle goes on from there, so an archive of many small entries
// is reopened only once.
void ArchiveHandle::checkEndedEntry() {
    const std::size_t entry = index();
    const std::string name = ShownEntryName(current_, entry);
    open(true);
    while (nextIndex_ <= entry)
        if (!next()) {
            fail(ENOENT);
            return;
        }
    // An archive replaced meanwhile has another entry at that place.
    if (ShownEntryName(current_, entry) != name) {
        fail(ENOENT);
        return;
    }
    std::vector<std::uint8_t> scratch(kBlockSize);
    while (read(scratch) > 0) {
    }
}

ArchiveHandle::~ArchiveHandle() = default;

archive_entry* ArchiveHandle::next() {
    // An entry whose data was begun is read to its end, since the library cannot always skip
    // the rest of it.
    if (error_ != 0 || (dataBegun_ && !passRest()))
        return nullptr;
    const Utf8Names utf8;
    current_ = nullptr;
    const int status = archive_read_next_header(archive_.get(), &current_);
    if (status == ARCHIVE_EOF) {
        current_ = nullptr;
        return nullptr;
    }
    // A warning is a name that does not convert, which the entry's stand-in name shows.
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
        current_ = nullptr;
        failFromLibrary();
        return nullptr;
    }
    ++nextIndex_;
    dataBegun_ = false;
    entrySize_ = EntrySize(current_);
    return current_;
}

bool ArchiveHandle::entriesApart() const {
    return archive_ &&
           (archive_format(archive_.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
}

bool ArchiveHandle::ahead(const ArchiveEntry& entry) const {
    return error_ == 0 && nextIndex_ <= entry.index;
}

bool ArchiveHandle::seek(const ArchiveEntry& wanted) {
    if (nextIndex_ > wanted.index) {
        fail(ENOENT);
        return false;
    }
    while (nextIndex_ <= wanted.index) {
        if (current_ && !passRest())
            return false;
        // An archive changed since it was listed can end early.
        if (!next()) {
            fail(ENOENT);
            return false;
        }
    }
    if (ShownEntryName(current_, index()) != wanted.name) {
        fail(ENOENT);
        return false;
    }
    if (archive_entry_is_encrypted(current_)) {
        fail(EACCES);
        return false;
    }
    return true;
}

// The library's own skip of a 7z entry inside a solid block fails on some good archives
// ("Truncated 7-Zip file body"); the block must be decompressed to get past it anyway, so its
// data is read to the end. A zip entry is passed by seeking.
bool ArchiveHandle::passRest() {
    dataBegun_ = false;
    if (archive_format(archive_.get()) != ARCHIVE_FORMAT_7ZIP)
        return true;
    std::vector<std::uint8_t> scratch(kBlockSize);
    while (read(scratch) > 0) {
    }
    return error_ == 0;
}

std::size_t ArchiveHandle::read(std::span<std::uint8_t> out) {
    if (error_ != 0)
        return 0;
    const la_ssize_t count = archive_read_data(archive_.get(), out.data(), out.size());
    if (count < 0) {
        failFromLibrary();
        return 0;
    }
    dataBegun_ = count > 0;
    // Only a zip reader passes over checksums; 7z checks its own as it decompresses.
    if (count == 0 && !checksums_ && entriesApart())
        checkEndedEntry();
    return static_cast<std::size_t>(count);
}

void ArchiveHandle::fail(int code) {
    if (error_ == 0)
        error_ = code;
}

// The library passes on the system's errno for the file itself; for the archive's contents it
// says EILSEQ (a bad format), EINVAL or -1, and all of those mean the archive is damaged.
void ArchiveHandle::failFromLibrary() {
    const int code = archive_errno(archive_.get());
    const bool fromSystem = code > 0 && code != EILSEQ && code != EINVAL;
    fail(fromSystem ? code : EBADMSG);
}

std::optional<std::string> EntryName(archive_entry* entry) {
    const Utf8Names utf8;
    if (const char* name = archive_entry_pathname_utf8(entry))
        return std::string(name);
    return std::nullopt;
}

std::string UnreadableEntryName(std::size_t index) {
    return "entry " + std::to_string(index + 1) + " (name not readable)";
}

std::string ShownEntryName(archive_entry* entry, std::size_t index) {
    return EntryName(entry).value_or(UnreadableEntryName(index));
}

std::uint64_t EntrySize(archive_entry* entry) {
    const la_int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

} // namespace cartolux
