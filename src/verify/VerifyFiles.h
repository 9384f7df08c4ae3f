#pragma once

#include "archive/ArchiveEntry.h"
#include "verify/DumpCheck.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cartolux {

class VerifyCache;

// One dump to check: the file at `path`, or, with an entry, that entry of the archive there.
struct VerifyTarget {
    std::string path;
    std::optional<ArchiveEntry> entry;
};

// The path an outcome reports: the file's, or the archive's, "/" and the entry's name.
[[nodiscard]] std::string TargetPath(const VerifyTarget& target);

struct VerifyOutcome {
    std::string path;               // for an entry, the archive's path, "/" and the entry's name
    std::optional<DumpCheck> check; // nothing when the file could not be read
    int error = 0;                  // why not; ECANCELED for a file a cancel left unread
};

struct VerifyRun {
    unsigned threads = 1;
    VerifyCache* cache = nullptr; // none: every file is read
    // Called on the thread that called VerifyFiles as files are done: `done` of `total` are,
    // and `finished` is the index of the target just done. The files the cache knows are done
    // first, counted at once with the last of them named; then each file read, in the files'
    // order.
    std::function<void(std::size_t done, std::size_t total, std::size_t finished)> progress;
    const std::atomic<bool>* cancel = nullptr; // set: files not yet begun stay unread
};

// A thread for each CPU the process may use, up to 8: each keeps a disk request in flight and
// hashes what it read.
[[nodiscard]] unsigned DefaultVerifyThreads();

// Checks every file, those the cache knows without reading them, the others on `threads`
// threads of the folder reader, and gives the outcomes in the order of `paths`. What was read is
// kept in the cache.
[[nodiscard]] std::vector<VerifyOutcome> VerifyFiles(const std::vector<std::string>& paths,
                                                     const VerifyRun& run);
// The same over files and archive entries; an entry is read by streaming it, and the cache
// knows it by its archive's key.
[[nodiscard]] std::vector<VerifyOutcome> VerifyFiles(const std::vector<VerifyTarget>& targets,
                                                     const VerifyRun& run);

// The key a cache keeps a file under: its absolute path, without "." parts or doubled "/", so
// "x", "./x" and ".//x" are one file to it.
[[nodiscard]] std::string CachePath(const std::string& path);

// The same for the many files of one run: a relative path is taken from the current folder as
// it was at the first of them.
class CachePaths {
public:
    [[nodiscard]] std::string of(const std::string& path);

private:
    std::optional<std::string> current_;
};

} // namespace cartolux
