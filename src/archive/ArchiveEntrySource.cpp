#include "archive/ArchiveEntrySource.h"

#include "archive/ArchiveEntry.h"

#include <algorithm>

namespace cartolux {

void EntryStartSource::read(std::uint64_t offset, std::span<std::uint8_t> out) {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    decompressTo(offset + out.size());
    if (error() != 0 || offset >= prefix_.size())
        return;
    const auto available = std::span(prefix_).subspan(static_cast<std::size_t>(offset));
    std::copy_n(available.begin(), std::min(out.size(), available.size()), out.begin());
}

// Exactly as far as asked, never by the size the archive claims, which may be a lie.
void EntryStartSource::decompressTo(std::uint64_t end) {
    end = std::min(end, kLargestArchivedRom);
    if (!ended_ && prefix_.size() < end)
        prefix_.reserve(static_cast<std::size_t>(end));
    while (!ended_ && prefix_.size() < end) {
        const std::size_t had = prefix_.size();
        prefix_.resize(static_cast<std::size_t>(end));
        const std::size_t got = archive_.read(std::span(prefix_).subspan(had));
        prefix_.resize(had + got);
        ended_ = got == 0;
    }
}

ArchiveEntrySource::ArchiveEntrySource(const std::string& archivePath, const ArchiveEntry& entry)
    : archive_(archivePath)
    , start_(archive_) {
    (void)archive_.seek(entry); // a failure shows as the source's error
}

} // namespace cartolux
