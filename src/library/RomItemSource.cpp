/*
 * Puts a loose file and an archived entry behind one byte source. The constructor opens at most
 * one of the two, and each call goes to whichever is there.
 */
#include "library/RomItemSource.h"

#include "library/RomItem.h"

#include <algorithm>

namespace cartolux {

RomItemSource::RomItemSource(const std::string& romFolder, const RomItem& item,
                             ArchiveHeaderCache* archiveHeaders)
    : archiveError_(item.archiveError) {
    // With neither source opened, reads give zeros, the length is 0 and the archive's error is
    // what callers see.
    if (archiveError_ != 0)
        return;
    if (item.entry)
        entry_.emplace(ItemFilePath(romFolder, item), *item.entry, archiveHeaders);
    else
        file_.emplace(ItemFilePath(romFolder, item));
}

void RomItemSource::read(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (file_)
        file_->read(offset, out);
    else if (entry_)
        entry_->read(offset, out);
    else
        std::fill(out.begin(), out.end(), std::uint8_t{0});
}

std::uint64_t RomItemSource::length() const {
    return file_ ? file_->length() : entry_ ? entry_->length() : 0;
}

int RomItemSource::error() const {
    return file_ ? file_->error() : entry_ ? entry_->error() : archiveError_;
}

void RomItemSource::keepInCache() {
    if (entry_)
        entry_->keep();
}

} // namespace cartolux
