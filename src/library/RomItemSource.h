#pragma once

#include "archive/CachedEntrySource.h"
#include "header/ByteSource.h"
#include "header/RomFile.h"

#include <cstdint>
#include <optional>
#include <string>

namespace cartolux {

struct RomItem;

// The bytes of a listed item, from its file or from its entry inside an archive (through the
// archive header cache when one is given), with the failures kept the way RomFile keeps them.
class RomItemSource final : public ByteSource {
public:
    RomItemSource(const std::string& romFolder, const RomItem& item,
                  ArchiveHeaderCache* archiveHeaders = nullptr);
    RomItemSource(const RomItemSource&) = delete;
    RomItemSource& operator=(const RomItemSource&) = delete;

    void read(std::uint64_t offset, std::span<std::uint8_t> out) override;

    // The file's length, or the entry's uncompressed size; 0 after a failure.
    std::uint64_t length() const;
    int error() const;
    // Keeps the entry's bytes read so far in the archive header cache; nothing for a file.
    void keepInCache();

private:
    std::optional<RomFile> file_;
    std::optional<CachedEntrySource> entry_;
    int archiveError_ = 0;
};

} // namespace cartolux
