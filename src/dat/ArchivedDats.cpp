/*
 * Looks for DATs in an archive by reading its regular entries one after another as if each were
 * one. LoadArchivedDats walks the entries with a single archive handle and passes each to
 * ReadDatText through a byte source that shares this handle, and that puts a new one in its place
 * when the text must be read from the start again. Whether an entry that fails ends the search
 * depends on its name and size; a failure of the archive itself ends it in any case.
 */
#include "dat/ArchivedDats.h"

#include "archive/ArchiveEntry.h"
#include "archive/ArchiveHandle.h"
#include "dat/DatBytes.h"
#include "dat/DatText.h"

#include <archive_entry.h>
#include <cerrno>
#include <cstring>
#include <memory>

namespace cartolux {

namespace {

// One entry of the archive, read again from its start by opening the archive afresh.
class EntryDatBytes final : public DatBytes {
public:
    EntryDatBytes(std::unique_ptr<ArchiveHandle>& archive, std::string path, ArchiveEntry entry)
        : archive_(archive)
        , path_(std::move(path))
        , entry_(std::move(entry)) {}

    // Counts the bytes that really come out, since the size an entry states need not be true. On
    // an error the count returned is 0, even if bytes were put in the buffer.
    [[nodiscard]] std::size_t read(std::span<char> buffer, int& error) override {
        const std::size_t count =
            archive_->read({reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size()});
        read_ += count;
        error = archive_->error() != 0 ? archive_->error() : read_ > kLargestDatFile ? EFBIG : 0;
        return error != 0 ? 0 : count;
    }

    // Entries are read as forward streams, so going back means opening the archive anew and
    // seeking the entry. The count starts again too, or a second pass would run into the limit
    // early.
    [[nodiscard]] int restart() override {
        read_ = 0;
        archive_ = std::make_unique<ArchiveHandle>(path_, ArchiveUse::Streams);
        return archive_->seek(entry_) ? 0 : archive_->error();
    }

    [[nodiscard]] std::uint64_t size() const override { return entry_.size; }

private:
    // A reference to the caller's own pointer: after restart() the caller's loop must go on with
    // the new handle, as the old one is gone.
    std::unique_ptr<ArchiveHandle>& archive_;
    std::string path_;
    ArchiveEntry entry_;
    std::uint64_t read_ = 0;
};

std::string ArchiveFailure(int error) {
    switch (error) {
    case EBADMSG:
        return "damaged archive";
    case EACCES:
        return "encrypted";
    case EFBIG:
        return "too large for a DAT file";
    default:
        return std::strerror(error);
    }
}

// Whether an entry named so is meant as a DAT, which must then be read.
bool IsDatName(const std::string& name) {
    // "Set.DAT" gives "dat" and is a DAT's name; a name without a dot is not.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return extension == "dat" || extension == "xml";
}

// Either slash may part the folders in an entry's name: "sets\Set.dat" gives "Set.dat".
std::string LastName(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

// The second zip signature is that of an archive without entries, which starts with its end
// record.
bool IsArchiveStart(std::string_view start) {
    return start.starts_with("PK\x03\x04") || start.starts_with("PK\x05\x06") ||
           start.starts_with("7z\xBC\xAF\x27\x1C");
}

DatLoad LoadArchivedDats(const std::string& path) {
    auto archive = std::make_unique<ArchiveHandle>(path, ArchiveUse::Streams);
    DatLoad found;
    std::string firstFailure; // of an entry passed by that looked like a DAT
    while (archive_entry* header = archive->next()) {
        if (archive_entry_filetype(header) != AE_IFREG)
            continue;
        const std::string name = ShownEntryName(header, archive->index());
        const ArchiveEntry entry{name, EntrySize(header), archive->index()};
        // Checked before any byte is read, and whatever the entry's name: one that is too large
        // refuses the whole archive.
        if (entry.size > kLargestDatFile)
            return {{}, name + ": " + ArchiveFailure(EFBIG)};
        EntryDatBytes bytes(archive, path, entry);
        DatLoad loaded = ReadDatText(bytes);
        // Comes before the look at `loaded`, whose text may have been cut short by the archive's
        // failure.
        if (archive->error() != 0)
            break;
        if (!loaded.error.empty()) {
            if (IsDatName(name))
                return {{}, name + ": " + loaded.error};
            // A text that is no DAT anywhere says less than the archive's own refusal.
            if (firstFailure.empty() && loaded.error != kNotADatFile)
                firstFailure = name + ": " + loaded.error;
            continue;
        }
        for (DatFile& dat : loaded.dats) {
            dat.setPath(path + "/" + name);
            if (dat.name().empty())
                dat.setName(LastName(name));
            found.dats.push_back(std::move(dat));
        }
    }
    // Reached at the end of the entries and after a failure alike; only the handle's error tells
    // which. DATs already found are given up then, so a damaged archive does not pass for a
    // smaller set.
    if (archive->error() != 0)
        return {{}, ArchiveFailure(archive->error())};
    if (found.dats.empty())
        found.error = firstFailure.empty() ? "an archive that holds no DAT file" : firstFailure;
    return found;
}

} // namespace cartolux
