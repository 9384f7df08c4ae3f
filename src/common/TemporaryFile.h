#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace cartolux {

// A file being written in a folder that takes the place of another only once it is complete.
// Where the file system allows it the file has no name until then, so a process killed half-way
// leaves nothing behind; elsewhere its name is one of ours (OwnTemporaries: short, hidden,
// registered and locked while it is written), so a target whose name is as long as the file
// system takes still has room beside it, and what a kill leaves is removed by the next write in
// that folder. It is open for reading too, so what was written can be read back before it is
// put in place. Closed, and removed when it was never put in place, on destruction.
class TemporaryFile final {
public:
    TemporaryFile(const std::string& folder, mode_t mode);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    [[nodiscard]] int fd() const { return fd_; }
    [[nodiscard]] int error() const { return error_; } // of the creation

    // Syncs and closes the file and renames it over `target`; 0 or the errno.
    [[nodiscard]] int replace(const std::string& target);

    // Whether create() waits for the bytes to reach the disk, or leaves that to one sync of
    // many files (a set's run syncs its folder once per batch).
    enum class Sync { Now, Later };

    // Syncs and closes the file and puts it in place as `target`, never over a file already
    // there (EEXIST); 0 or the errno.
    [[nodiscard]] int create(const std::string& target, Sync sync = Sync::Now);

private:
    void createNamed(mode_t mode);
    void hold();
    void forgetName();
    int giveName();
    int linkUnnamed(const std::string& name);
    std::string pathOf(const std::string& name) const;

    std::string folder_;
    std::string name_; // in the folder; empty while the file has none
    int fd_ = -1;
    int lockFd_ = -1;         // holds the named file's lock until the object ends
    bool registered_ = false; // the name is in the register of our temporaries
    int error_ = 0;
};

} // namespace cartolux
