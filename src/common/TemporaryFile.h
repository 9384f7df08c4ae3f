#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace cartolux {

// A file being written in a folder that takes the place of another only once it is complete.
// Where the file system allows it the file has no name until then, so a process killed half-way
// leaves nothing behind; elsewhere its name is short and hidden (".clx" and six characters),
// so a target whose name is as long as the file system takes still has room beside it.
// It is open for reading too, so what was written can be read back before it is put in place.
// Closed, and removed when it was never put in place, on destruction.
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
    int giveName();
    int linkUnnamed(const std::string& name);

    std::string folder_;
    std::string name_; // empty while the file has none
    int fd_ = -1;
    int error_ = 0;
};

// Whether a file name is that of a TemporaryFile left behind by a process killed while it
// wrote one where the file system has no unnamed files: ".clx" and six letters or digits.
[[nodiscard]] bool IsLeftoverTemporaryName(std::string_view name);

} // namespace cartolux
