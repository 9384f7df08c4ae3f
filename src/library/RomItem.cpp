/*
 * Builds the rows of the ROM list for loose files, archived ROMs and unreadable archives, and
 * turns a row back into the path to open or show.
 */
#include "library/RomItem.h"

namespace cartolux {

RomItem LooseRomItem(std::string fileName) {
    // Members are initialised in order, so fileName is copied before the move takes the
    // parameter's text.
    return {.fileName = fileName, .entry = std::nullopt, .winName = std::move(fileName)};
}

RomItem ArchivedRomItem(const std::string& archiveName, const ArchiveEntry& entry,
                        std::size_t romsInArchive) {
    return {.fileName = archiveName,
            .entry = entry,
            .winName = romsInArchive == 1 ? archiveName : archiveName + "/" + entry.name};
}

RomItem UnreadableArchiveItem(const std::string& archiveName, int error) {
    return {.fileName = archiveName,
            .entry = std::nullopt,
            .winName = archiveName,
            .archiveError = error};
}

std::string ItemFilePath(const std::string& romFolder, const RomItem& item) {
    // Nothing is put between the two, so the folder must already end in "/".
    return romFolder + item.fileName;
}

std::string ItemPath(const std::string& romFolder, const RomItem& item) {
    const std::string file = ItemFilePath(romFolder, item);
    return item.entry ? file + "/" + item.entry->name : file;
}

} // namespace cartolux
