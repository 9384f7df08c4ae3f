#pragma once

#include "common/RomPatterns.h"
#include "verify/VerifyFiles.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cartolux {

class ArchiveHeaderCache;

// How the paths a user names become the dumps to read.
struct TargetWalk {
    bool recursive = false; // every subfolder of a folder too, all the way down
    bool archives = true;   // the entries of zip and 7z files rather than the files
    FileChoice files = FileChoice::RomPatterns;
    // Where the archives' listings are kept, asked for at the first archive; none: every
    // archive is opened.
    std::function<std::shared_ptr<ArchiveHeaderCache>()> archiveHeaders = {};
    const std::atomic<bool>* cancel = nullptr; // set: no further folder is read
    // Folders never entered wherever they turn up, told by device and inode: a set made inside
    // its own inputs, and its backup.
    std::vector<std::string> leftOut = {};
    // Links to files among a folder's files taken as those files; false: passed by, as a move
    // or a hard link would act on the link and not on the file.
    bool links = true;
    // Called with each folder the walk enters, before it is read.
    std::function<void(const std::string& folder)> entering = {};
};

// A path that could not be read, or not whole: a folder, or an archive that cannot be listed.
struct TargetProblem {
    std::string path;
    int error = 0;
};

// A folder given, read without its subfolders, and how many of those hold files it would have
// taken.
struct UnreadSubfolders {
    std::string folder;
    std::size_t count = 0;
};

struct DumpTargets {
    std::vector<VerifyTarget> targets;
    std::vector<TargetProblem> problems;
    std::vector<UnreadSubfolders> unread; // none when recursive
};

// Every dump the paths name, in their order. A file is taken as it is, an archive (while
// `archives`) as its entries; a folder gives its files and its archives' entries in the ROM
// list's order, then, when `recursive`, each of its subfolders the same way, in name order.
// Hidden folders and links to folders are never entered, so a link loop cannot hold up the walk
// (a path given may be a link). A file reached twice, by two paths or by a folder and a path
// in it, is taken once, where it was first reached: files are told apart by their folder's
// device and inode and their name, so "x", "./x" and "DIR/../x" are one. Targets are named by
// the path given and the names below it.
[[nodiscard]] DumpTargets CollectDumpTargets(const std::vector<std::string>& paths,
                                             const TargetWalk& walk);

} // namespace cartolux
