#include "verify/DumpTargets.h"

#include "archive/ArchiveHeaderCache.h"
#include "archive/ArchiveListing.h"
#include "common/FileExists.h"
#include "common/Folders.h"
#include "common/Subfolders.h"
#include "library/RomFileList.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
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

enum class EntryKind { File, Folder, Other };

// What a folder's entry is, links to files followed and links to folders not.
EntryKind KindOf(DIR* folder, const dirent& entry) {
    if (entry.d_type == DT_REG)
        return EntryKind::File;
    if (entry.d_type == DT_DIR)
        return EntryKind::Folder;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return EntryKind::Other;
    struct stat status {};
    if (::fstatat(::dirfd(folder), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryKind::Other;
    if (S_ISDIR(status.st_mode))
        return EntryKind::Folder;
    if (S_ISLNK(status.st_mode) && ::fstatat(::dirfd(folder), entry.d_name, &status, 0) != 0)
        return EntryKind::Other;
    return S_ISREG(status.st_mode) ? EntryKind::File : EntryKind::Other;
}

// The paths are walked in turn; what each gives is added to what the others gave.
class Walk {
public:
    explicit Walk(const TargetWalk& how)
        : how_(how) {}

    void take(const std::string& path) {
        if (IsFolder(path))
            takeTree(path);
        else
            takeFile(path);
    }

    // What was found, with the subfolders the folders read alone did not reach.
    DumpTargets finish() {
        for (const std::string& folder : shallow_) {
            if (const std::size_t count = unreadSubfolders(folder))
                found_.unread.push_back({folder, count});
        }
        return std::move(found_);
    }

private:
    // False for a file taken before: its folder's identity and its name.
    bool firstTime(const FolderId& folder, std::string_view name) {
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
            if (!takeFolder(folder))
                continue;
            if (!how_.recursive) {
                shallow_.push_back(folder);
                continue;
            }
            const std::vector<std::string> subfolders = SubfoldersWithoutLinks(folder);
            for (auto sub = subfolders.rbegin(); sub != subfolders.rend(); ++sub)
                waiting.push_back(WithSlash(folder) + *sub);
        }
    }

    // The folder's own files; false when it was read before or cannot be read.
    bool takeFolder(const std::string& folder) {
        int error = 0;
        const std::optional<FolderId> id = FolderIdOf(folder, error);
        if (!id) {
            found_.problems.push_back({folder, error});
            return false;
        }
        if (!visited_.insert(*id).second)
            return false;
        RomFileList list;
        list.setArchives(how_.archives);
        list.setFileChoice(how_.files);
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
        return true;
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
                const bool hidden = name.front() == '.';
                if (!chosen && hidden)
                    continue;
                const EntryKind kind = KindOf(dir.get(), *entry);
                if (kind == EntryKind::File && chosen)
                    return true;
                if (kind == EntryKind::Folder && !hidden)
                    waiting.push_back(folder + entry->d_name);
            }
        }
        return false;
    }

    std::size_t unreadSubfolders(const std::string& folder) const {
        std::size_t count = 0;
        for (const std::string& sub : SubfoldersWithoutLinks(folder)) {
            const std::string path = WithSlash(folder) + sub;
            int error = 0;
            const std::optional<FolderId> id = FolderIdOf(path, error);
            if (id && !visited_.contains(*id) && holdsFiles(path))
                ++count;
        }
        return count;
    }

    const TargetWalk& how_;
    DumpTargets found_;
    std::set<FolderId> visited_;
    std::unordered_set<std::string> taken_;
    std::vector<std::string> shallow_; // the folders read without their subfolders
    std::shared_ptr<ArchiveHeaderCache> archiveHeaders_;
};

} // namespace

DumpTargets CollectDumpTargets(const std::vector<std::string>& paths, const TargetWalk& walk) {
    Walk collected(walk);
    for (const std::string& path : paths) {
        if (walk.cancel && walk.cancel->load())
            break;
        collected.take(path);
    }
    return collected.finish();
}

} // namespace cartolux
