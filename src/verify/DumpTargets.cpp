#include "verify/DumpTargets.h"

#include "archive/ArchiveHeaderCache.h"
#include "archive/ArchiveListing.h"
#include "common/FileExists.h"
#include "common/FolderEntry.h"
#include "common/Folders.h"
#include "common/Subfolders.h"
#include "library/RomFileList.h"

#include <cerrno>
#include <dirent.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unordered_set>
#include <utility>

namespace cartolux {

namespace {

using FolderId = std::pair<dev_t, ino_t>;

std::optional<FolderId> FolderIdOf(const std::string& path, int& error) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        error = errno;
        return std::nullopt;
    }
    return FolderId{status.st_dev, status.st_ino};
}

std::string WithSlash(const std::string& folder) {
    return folder.ends_with('/') ? folder : folder + '/';
}

// The paths are walked in turn; what each gives is added to what the others gave.
class Walk {
public:
    // A file can be met twice only by way of another path: one folder alone never lists a
    // name twice, nor is it walked twice.
    Walk(const TargetWalk& how, std::size_t paths)
        : how_(how)
        , mayMeetTwice_(paths > 1) {
        // Counted as walked already: never entered, nor said to be left unread.
        for (const std::string& folder : how.leftOut) {
            int error = 0;
            if (const std::optional<FolderId> id = FolderIdOf(folder, error))
                visited_.insert(*id);
        }
    }

    void take(const std::string& path) {
        if (IsFolder(path))
            takeTree(path);
        else
            takeFile(path);
    }

    // What was found, with the subfolders the folders read alone did not reach.
    DumpTargets finish() {
        for (const auto& [folder, subfolders] : shallow_) {
            if (const std::size_t count = unreadSubfolders(folder, subfolders))
                found_.unread.push_back({folder, count});
        }
        return std::move(found_);
    }

private:
    // False for a file taken before: its folder's identity and its name.
    bool firstTime(const FolderId& folder, std::string_view name) {
        if (!mayMeetTwice_)
            return true;
        std::string key(reinterpret_cast<const char*>(&folder), sizeof folder);
        key += name;
        return taken_.insert(std::move(key)).second;
    }

    std::shared_ptr<ArchiveHeaderCache> archiveHeaders() {
        if (!archiveHeaders_ && how_.archiveHeaders)
            archiveHeaders_ = how_.archiveHeaders();
        return archiveHeaders_;
    }

    void takeFile(const std::string& path) {
        const std::size_t slash = path.rfind('/');
        const std::string_view name =
            slash == std::string::npos ? path : std::string_view(path).substr(slash + 1);
        int error = 0;
        // A file whose folder cannot be asked cannot be read either, which its reading says.
        if (const std::optional<FolderId> folder = FolderIdOf(FolderOf(path), error))
            if (!firstTime(*folder, name))
                return;
        if (!how_.archives || !IsArchiveName(path)) {
            found_.targets.push_back({path, std::nullopt});
            return;
        }
        const std::shared_ptr<ArchiveHeaderCache> cache = archiveHeaders();
        const std::optional<std::vector<ArchiveEntry>> entries =
            cache ? ListRomEntries(path, error, *cache, EntryStartRead(), how_.files)
                  : ListRomEntries(path, error, how_.files);
        if (!entries) {
            found_.problems.push_back({path, error});
            return;
        }
        for (const ArchiveEntry& entry : *entries)
            found_.targets.push_back({path, entry});
    }

    // The folder, then its subfolders one after another, each with all of its own first.
    void takeTree(const std::string& given) {
        std::vector<std::string> waiting = {given};
        while (!waiting.empty() && !(how_.cancel && how_.cancel->load())) {
            const std::string folder = std::move(waiting.back());
            waiting.pop_back();
            std::optional<std::vector<std::string>> subfolders = takeFolder(folder);
            if (!subfolders)
                continue;
            if (!how_.recursive) {
                shallow_.emplace_back(folder, std::move(*subfolders));
                continue;
            }
            for (auto sub = subfolders->rbegin(); sub != subfolders->rend(); ++sub)
                waiting.push_back(WithSlash(folder) + *sub);
        }
    }

    // The folder's own files, and its subfolders' names; nothing when it was read before or
    // cannot be read.
    std::optional<std::vector<std::string>> takeFolder(const std::string& folder) {
        int error = 0;
        const std::optional<FolderId> id = FolderIdOf(folder, error);
        if (!id) {
            found_.problems.push_back({folder, error});
            return std::nullopt;
        }
        if (!visited_.insert(*id).second)
            return std::nullopt;
        if (how_.entering)
            how_.entering(folder);
        RomFileList list;
        list.setArchives(how_.archives);
        list.setFileChoice(how_.files);
        list.setLinks(how_.links);
        list.setSubfolders(true);
        // A verification reads whole entries: the rows' header bytes would be read for nothing.
        list.setArchiveRowsRead(false);
        list.setArchiveHeaders([this] { return archiveHeaders(); });
        list.setPath(folder);
        // One that cannot be opened lists nothing, one that can be read but not searched no
        // file it holds.
        if (list.error() != 0)
            found_.problems.push_back({folder, list.error()});
        const std::string prefix = WithSlash(folder);
        const std::string* lastTaken = nullptr; // the entries of one archive stand together
        for (const RomItem& item : list.items()) {
            if (item.archiveError != 0) {
                found_.problems.push_back({prefix + item.fileName, item.archiveError});
                continue;
            }
            const bool sameFile = lastTaken && *lastTaken == item.fileName;
            if (!sameFile && !firstTime(*id, item.fileName))
                continue;
            lastTaken = &item.fileName;
            found_.targets.push_back({prefix + item.fileName, item.entry});
        }
        return list.subfolders();
    }

    // Whether the folder, or a folder below it, holds a file the walk would take. Links to
    // folders are not followed, as the walk would not follow them either.
    bool holdsFiles(const std::string& top) const {
        std::vector<std::string> waiting = {top};
        while (!waiting.empty()) {
            const std::string folder = WithSlash(waiting.back());
            waiting.pop_back();
            const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
            if (!dir)
                continue;
            while (const dirent* entry = ::readdir(dir.get())) {
                const std::string_view name = entry->d_name;
                const bool chosen =
                    (how_.archives && IsArchiveName(name)) || IsChosenName(name, how_.files);
                int unknown = 0; // an entry that cannot be told apart holds nothing to read
                if (IsWalkedSubfolder(dir.get(), *entry))
                    waiting.push_back(folder + entry->d_name);
                else if (chosen && IsFileEntry(dir.get(), *entry, how_.links, unknown))
                    return true;
            }
        }
        return false;
    }

    std::size_t unreadSubfolders(const std::string& folder,
                                 const std::vector<std::string>& subfolders) const {
        std::size_t count = 0;
        for (const std::string& sub : subfolders) {
            const std::string path = WithSlash(folder) + sub;
            int error = 0;
            const std::optional<FolderId> id = FolderIdOf(path, error);
            if (id && !visited_.contains(*id) && holdsFiles(path))
                ++count;
        }
        return count;
    }

    const TargetWalk& how_;
    const bool mayMeetTwice_;
    DumpTargets found_;
    std::set<FolderId> visited_;
    std::unordered_set<std::string> taken_;
    // The folders read without their subfolders, with those subfolders' names.
    std::vector<std::pair<std::string, std::vector<std::string>>> shallow_;
    std::shared_ptr<ArchiveHeaderCache> archiveHeaders_;
};

} // namespace

DumpTargets CollectDumpTargets(const std::vector<std::string>& paths, const TargetWalk& walk) {
    Walk collected(walk, paths.size());
    for (const std::string& path : paths) {
        if (walk.cancel && walk.cancel->load())
            break;
        collected.take(path);
    }
    return collected.finish();
}

} // namespace cartolux
