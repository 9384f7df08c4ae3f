#pragma once

#include "common/RomPatterns.h"
#include "library/RomItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cartolux {

class ArchiveHeaderCache;

// The hidden file list: the regular files of one folder that match the ROM patterns and, while
// archives are looked into, one item per ROM inside each zip and 7z file, ordered by "Win Name"
// without regard to case. It reads the folder only on a new path or a refresh. The DAT
// commands set it to every file instead (see FileChoice).
class RomFileList {
public:
    void setPath(const std::string& folder);
    void refresh();
    // Takes effect at the next reading of the folder.
    void setArchives(bool lookInside) { archives_ = lookInside; }
    bool archives() const { return archives_; }
    // Takes effect at the next reading of the folder.
    void setFileChoice(FileChoice choice) { choice_ = choice; }
    // Whether the reading also names the folder's subfolders that a walk of the tree enters
    // (see IsWalkedSubfolder), in the list's order, from the same pass over the folder.
    void setSubfolders(bool named) { namesSubfolders_ = named; }
    const std::vector<std::string>& subfolders() const { return subfolders_; }
    // Whether listing an archive also reads the header bytes of its ROMs, which the list's rows
    // and the listing read next (the default); a verification reads whole entries instead.
    void setArchiveRowsRead(bool read) { archiveRowsRead_ = read; }
    // Whether a link to a file is taken as the file it leads to (so by default); without, it is
    // passed by. Takes effect at the next reading of the folder.
    void setLinks(bool followed) { links_ = followed; }
    // Where the archives' lists of ROMs are looked up and kept; none: every archive is opened.
    void setArchiveHeaders(std::shared_ptr<ArchiveHeaderCache> cache);
    // The same, asked of `open` only when a folder holds an archive: a folder of loose ROMs
    // needs no cache opened.
    void setArchiveHeaders(std::function<std::shared_ptr<ArchiveHeaderCache>()> open) {
        archiveHeaders_ = std::move(open);
    }
    // Told each loose ROM's name as the folder's reading finds it, long before the folder is
    // read whole and sorted: the rows of those files can be read from then on. Takes effect
    // at the next reading of the folder.
    using FoundRom = std::function<void(const std::string& fileName)>;
    void setFoundRoms(FoundRom found) { foundRoms_ = std::move(found); }

    const std::string& path() const { return path_; }
    const std::vector<RomItem>& items() const { return *items_; }
    // The same items, shared: a copy of the list, the rows and the readers all hold this one.
    std::shared_ptr<const std::vector<RomItem>> sharedItems() const { return items_; }
    // The errno of opening the folder, or of the first ROM-named entry whose own status could
    // not be read, as in a folder that can be read but not searched; 0 when every entry was
    // told apart. Such a folder's names are no complete list.
    int error() const { return error_; }
    // Where among the names told to the FoundRom the item at `index` was, for a loose ROM of a
    // folder read with one; else nothing.
    [[nodiscard]] std::optional<std::size_t> foundPlace(std::size_t index) const;

private:
    std::string path_;
    bool archives_ = true;
    FileChoice choice_ = FileChoice::RomPatterns;
    bool namesSubfolders_ = false;
    bool links_ = true;
    std::vector<std::string> subfolders_;
    bool archiveRowsRead_ = true;
    std::function<std::shared_ptr<ArchiveHeaderCache>()> archiveHeaders_;
    FoundRom foundRoms_;
    std::shared_ptr<const std::vector<RomItem>> items_ =
        std::make_shared<const std::vector<RomItem>>();
    // Each item's place among the names found, kNotFound for an archived one; shared by copies.
    std::shared_ptr<const std::vector<std::size_t>> foundPlaces_;
    int error_ = 0;
};

// The hidden file list of `folder`, read once; what a load reads off the window's thread.
[[nodiscard]] RomFileList ReadRomFileList(const std::string& folder, bool lookInsideArchives,
                                          std::shared_ptr<ArchiveHeaderCache> archiveHeaders = {},
                                          RomFileList::FoundRom found = {});

} // namespace cartolux
