/*
 * Walks files and folders and gathers what can be read, what could not be looked into and which
 * folders were left unentered. One Walk object collects everything for a call: input() sorts a
 * named path into file() or folder(), and folder() calls file() for its files and itself for its
 * subfolders. The mode decides whether links inside folders are followed and whether leftover
 * temporaries are swept. take() ends the walk by moving the result out.
 */
#include "organize/SetInputs.h"

#include "archive/ArchiveListing.h"
#include "common/OwnTemporaries.h"
#include "common/RomPatterns.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace cartolux {

namespace {

using FolderId = std::pair<dev_t, ino_t>;

// stat follows links, and device and inode name the folder itself, so two spellings of a path or a
// link to it compare equal.
std::optional<FolderId> FolderIdOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return FolderId{status.st_dev, status.st_ino};
}

std::string Joined(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

class Walk {
public:
    // Where the walk is in a set of ours, whose leftover temporaries go.
    enum class Where { Inputs, Set };

    // A folder to leave out that does not exist has no identity and is simply dropped.
    Walk(bool recursive, Where where, const std::vector<std::string>& leftOut)
        : recursive_(recursive)
        , where_(where) {
        for (const std::string& folder : leftOut) {
            if (const std::optional<FolderId> id = FolderIdOf(folder))
                leftOut_.insert(*id);
        }
    }

    void file(const std::string& path) {
        // Noted before the archive is opened, so one that cannot be listed still counts among the
        // files, with its reason in `problems`.
        found_.files.push_back(path);
        if (!IsArchiveName(path)) {
            found_.targets.push_back({path, std::nullopt});
            return;
        }
        int error = 0;
        const std::optional<std::vector<ArchiveEntry>> entries =
            ListRomEntries(path, error, FileChoice::EveryFile);
        if (!entries) {
            found_.problems.push_back(path + ": " + UnreadText(error));
            return;
        }
        for (const ArchiveEntry& entry : *entries)
            found_.targets.push_back({path, entry});
    }

    void folder(const std::string& path) {
        const std::optional<FolderId> id = FolderIdOf(path);
        // The failed insert is what ends a loop of links: a link back to a parent folder leads to
        // an identity already entered, and the walk turns back.
        if (!id || leftOut_.contains(*id) || !entered_.insert(*id).second)
            return;
        // Swept before the names are read, so that a removed temporary does not turn up in the
        // list and fail at lstat.
        if (where_ == Where::Set)
            SweepOwnTemporaries(path);
        DIR* listing = ::opendir(path.c_str());
        if (!listing) {
            found_.problems.push_back(path + ": " + std::strerror(errno));
            return;
        }
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(listing);
        // readdir gives no fixed order; sorting makes the result repeatable. The names are read
        // whole and the folder closed first, so going down into subfolders holds no open folder
        // for each level.
        std::ranges::sort(names);
        std::vector<std::string> subfolders;
        for (const std::string& name : names) {
            const std::string child = Joined(path, name);
            struct stat status {};
            if (::lstat(child.c_str(), &status) != 0) {
                found_.problems.push_back(child + ": " + std::strerror(errno));
                continue;
            }
            const bool inSet = where_ == Where::Set;
            // A temporary of ours is no file of the set; one a killed run left went in the sweep.
            if (S_ISREG(status.st_mode) && IsOwnTemporaryName(name))
                continue;
            // In a set the link's target decides what it is. If the target cannot be reached, the
            // mode is put back to a link, which matches neither branch below and passes it by
            // without a problem. Among inputs a link keeps its own mode and is passed by as well.
            if (S_ISLNK(status.st_mode) && inSet && ::stat(child.c_str(), &status) != 0)
                status.st_mode = S_IFLNK;
            if (S_ISREG(status.st_mode))
                file(child);
            else if (S_ISDIR(status.st_mode))
                subfolders.push_back(child);
        }
        if (!recursive_ && !subfolders.empty())
            found_.notEntered.push_back(path);
        // Subfolders come after all files of the folder itself.
        for (const std::string& subfolder : recursive_ ? subfolders : std::vector<std::string>())
            folder(subfolder);
    }

    // A path named outright is followed through a link, unlike a link met inside an input folder.
    void input(const std::string& path) {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0)
            found_.problems.push_back(path + ": " + std::strerror(errno));
        else if (S_ISDIR(status.st_mode))
            folder(path);
        else if (S_ISREG(status.st_mode))
            file(path);
        else
            found_.problems.push_back(path + ": not a regular file");
    }

    // Leaves the walk's findings moved from, so it is called last.
    FoundFiles take() { return std::move(found_); }

private:
    bool recursive_;
    Where where_;
    std::set<FolderId> leftOut_;
    std::set<FolderId> entered_; // a folder reached twice, by a link or named twice, once
    FoundFiles found_;
};

} // namespace

std::string UnreadText(int error) {
    const std::string text = std::strerror(error);
    return error == EBADMSG ? "damaged archive (" + text + ")" : text;
}

FoundFiles ExpandSetInputs(const std::vector<std::string>& inputs, bool recursive,
                           const std::vector<std::string>& leftOut) {
    Walk walk(recursive, Walk::Where::Inputs, leftOut);
    for (const std::string& input : inputs)
        walk.input(input);
    return walk.take();
}

FoundFiles WalkSetFolder(const std::string& folder) {
    Walk walk(true, Walk::Where::Set, {});
    if (FolderIdOf(folder))
        walk.folder(folder);
    return walk.take();
}

} // namespace cartolux
