#include "archive/ArchiveEntrySource.h"

#include "archive/ArchiveEntry.h"

#include <algorithm>

namespace cartolux {

namespace {

// Both header places of an image with a copier header: what reading one header needs.
constexpr std::size_t kFirstSize = 0x10000 + 0x200 + 0x40;

} // namespace

void EntryStartSource::read(std::uint64_t offset, std::span<std::uint8_t> out) {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    decompressTo(offset + out.size());
    if (error() != 0 || offset >= filled_)
        return;
    const auto available = decompressed().subspan(static_cast<std::size_t>(offset));
    std::copy_n(available.begin(), std::min(out.size(), available.size()), out.begin());
}

// Exactly as far as asked, never by the size the archive claims, which may be a lie.
void EntryStartSource::decompressTo(std::uint64_t end) {
    end = std::min(end, kLargestArchivedRom);
    if (ended_ || filled_ >= end)
        return;
    if (prefix_.size() < end)
        prefix_.grow(static_cast<std::size_t>(std::min<std::uint64_t>(
                         std::max({static_cast<std::size_t>(end), 2 * prefix_.size(), kFirstSize}),
                         kLargestArchivedRom)),
                     filled_);
    while (!ended_ && filled_ < end) {
        const std::size_t got =
            archive_.read(prefix_.span().subspan(filled_, static_cast<std::size_t>(end) - filled_));
        filled_ += got;
        ended_ = got == 0;
    }
}

ArchiveEntrySource::ArchiveEntrySource(const std::string& archivePath, const ArchiveEntry& entry)
    : archive_(archivePath)
    , start_(archive_) {
    (void)archive_.seek(entry); // a failure shows as the source's error
}

} // namespace cartolux
