#pragma once

#include "archive/ArchiveEntry.h"

#include <optional>
#include <string>

namespace cartolux {

// One row of the ROM list: a file of the folder, or a file of the folder with an entry inside
// it when the file is an archive.
struct RomItem {
    std::string fileName;              // the file's name in the folder, as the folder lists it
    std::optional<ArchiveEntry> entry; // the ROM inside the archive
    std::string winName;               // the "Win Name" the list and the listing show
    int archiveError = 0;              // errno when the archive could not be listed at all
    std::string runPatch = {};         // the patch beside a loose file that Run applies

    bool operator==(const RomItem&) const = default;
};

RomItem LooseRomItem(std::string fileName);
// "Win Name" is the archive's name when it holds exactly one ROM, else "ARCHIVE/ENTRY".
RomItem ArchivedRomItem(const std::string& archiveName, const ArchiveEntry& entry,
                        std::size_t romsInArchive);
// The one item an archive that cannot be read gives: reading it fails with the error.
RomItem UnreadableArchiveItem(const std::string& archiveName, int error);

// The item's file below the folder; for an entry, the archive's file.
std::string ItemFilePath(const std::string& romFolder, const RomItem& item);
// What messages name: the file's path, followed by "/" and the entry's name for an entry.
std::string ItemPath(const std::string& romFolder, const RomItem& item);

} // namespace cartolux
