#include "archive/ArchiveEntrySource.h"

#include "archive/ArchiveEntry.h"

#include <algorithm>
#include <cerrno>

namespace cartolux {

namespace {

constexpr std::size_t kStep = 16 * 1024;

} // namespace

ArchiveEntrySource::ArchiveEntrySource(const std::string& archivePath, const ArchiveEntry& entry)
    : archive_(archivePath) {
    ended_ = !archive_.seek(entry);
}

void ArchiveEntrySource::read(std::uint64_t offset, std::span<std::uint8_t> out) {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    decompressTo(offset + out.size());
    if (error() != 0 || offset >= prefix_.size())
        return;
    const auto available = std::span(prefix_).subspan(static_cast<std::size_t>(offset));
    std::copy_n(available.begin(), std::min(out.size(), available.size()), out.begin());
}

// Grows by steps, never by the size the archive claims, which may be a lie.
void ArchiveEntrySource::decompressTo(std::uint64_t end) {
    if (end > kLargestArchivedRom)
        end = kLargestArchivedRom;
    while (!ended_ && prefix_.size() < end) {
        const std::size_t had = prefix_.size();
        prefix_.resize(had + kStep);
        const std::size_t got = archive_.read(std::span(prefix_).subspan(had));
        prefix_.resize(had + got);
        ended_ = got == 0;
    }
}

} // namespace cartolux
