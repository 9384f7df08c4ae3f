/*
 * Answers reads from the cached bytes until one misses, then opens the archive and stays with it,
 * so length and error come from the archive from then on. What was cached and what is read since
 * gather in read_, which keep() hands over whole.
 */
#include "archive/CachedEntrySource.h"

namespace cartolux {

namespace {

std::optional<ArchiveEntryKey> KeyOfEntry(const std::string& archivePath,
                                          const ArchiveEntry& entry) {
    std::optional<ArchiveFile> file = QueryArchiveFile(archivePath);
    if (!file)
        return std::nullopt;
    return ArchiveEntryKey{std::move(file->absolutePath), file->key, entry.index, entry.name};
}

} // namespace

CachedEntrySource::CachedEntrySource(const std::string& archivePath, const ArchiveEntry& entry,
                                     ArchiveHeaderCache* cache)
    : archivePath_(archivePath)
    , entry_(entry)
    , cache_(cache)
    , key_(KeyOfEntry(archivePath, entry)) {
    if (key_ && cache_)
        cached_ = cache_->find(*key_);
    if (cached_)
        read_ = *cached_;
}

void CachedEntrySource::read(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (!archive_ && cached_ && cached_->read(offset, out))
        return;
    archive().read(offset, out);
    // Bytes of a failed read are left out, so they can never reach the cache.
    if (archive_->error() == 0)
        read_.add(offset, out);
}

std::uint64_t CachedEntrySource::length() const {
    return !archive_ && cached_ ? cached_->length : archive().length();
}

int CachedEntrySource::error() const {
    return archive_ ? archive_->error() : 0;
}

void CachedEntrySource::keep() {
    // With the archive unopened there is nothing new to hand over.
    if (!cache_ || !key_ || !archive_ || archive_->error() != 0)
        return;
    read_.length = archive_->length();
    cache_->keep(*key_, read_);
}

// Opened on first need, even from the const length(), hence the mutable member.
ArchiveEntrySource& CachedEntrySource::archive() const {
    if (!archive_)
        archive_.emplace(archivePath_, entry_);
    return *archive_;
}

} // namespace cartolux
