#include "common/TemporaryFile.h"

#include "common/OwnTemporaries.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cartolux {

namespace {

constexpr int kNameAttempts = 100;

// File systems without unnamed files refuse O_TMPFILE with one of these.
bool NoUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Like rename, but fails with EEXIST instead of replacing; link() does that everywhere but on
// file systems without hard links, where renameat2 takes over.
int LinkWithoutReplacing(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0)
        return ::unlink(from.c_str()) == 0 ? 0 : errno;
    const int error = errno;
    if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS)
        return error;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    return errno;
}

} // namespace

TemporaryFile::TemporaryFile(const std::string& folder, mode_t mode)
    : folder_(folder) {
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd_ < 0 && NoUnnamedFiles(errno))
        createNamed(mode);
    if (fd_ < 0)
        error_ = errno;
    else if (::fchmod(fd_, mode) != 0)
        error_ = errno;
}

TemporaryFile::~TemporaryFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!name_.empty()) {
        ::unlink(pathOf(name_).c_str());
        forgetName();
    }
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

std::string TemporaryFile::pathOf(const std::string& name) const {
    return folder_ + "/" + name;
}

// Kept in the register before it exists and locked as soon as it does, so that a kill leaves
// a file the next write here knows for ours and no living write's file is ever taken for one.
void TemporaryFile::createNamed(mode_t mode) {
    SweepOwnTemporaries(folder_);
    for (int attempt = 0; attempt < kNameAttempts && fd_ < 0; ++attempt) {
        const std::string name = OwnTemporaryName();
        RegisterOwnTemporary(folder_, name);
        fd_ =
            ::open(pathOf(name).c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, mode);
        const int error = errno;
        if (fd_ >= 0) {
            name_ = name;
            registered_ = true;
            hold();
            break;
        }
        UnregisterOwnTemporary(folder_, name);
        errno = error;
        if (error != EEXIST)
            break;
    }
}

void TemporaryFile::hold() {
    lockFd_ = ::dup(fd_);
    if (lockFd_ >= 0)
        (void)::flock(lockFd_, LOCK_EX);
}

// Once the file is in its place, or gone, its name is no temporary any more.
void TemporaryFile::forgetName() {
    if (registered_)
        UnregisterOwnTemporary(folder_, name_);
    registered_ = false;
    name_.clear();
}

// Links the unnamed file in as `name`; EEXIST when that name is taken.
int TemporaryFile::linkUnnamed(const std::string& name) {
    const std::string source = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return errno;
    return 0;
}

// An unnamed file gets a name of its own first: rename() takes no descriptor. It has it only
// for the moment before the rename, too short to keep it in the register.
int TemporaryFile::giveName() {
    if (!name_.empty())
        return 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = OwnTemporaryName();
        const int error = linkUnnamed(pathOf(name));
        if (error == 0) {
            name_ = name;
            return 0;
        }
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

int TemporaryFile::replace(const std::string& target) {
    if (error_ != 0)
        return error_;
    int error = ::fsync(fd_) == 0 ? giveName() : errno;
    if (::close(fd_) != 0 && error == 0)
        error = errno;
    fd_ = -1;
    if (error == 0 && ::rename(pathOf(name_).c_str(), target.c_str()) != 0)
        error = errno;
    if (error == 0)
        forgetName();
    return error;
}

int TemporaryFile::create(const std::string& target, Sync sync) {
    if (error_ != 0)
        return error_;
    int error = sync == Sync::Later || ::fsync(fd_) == 0 ? 0 : errno;
    if (error == 0)
        error = name_.empty() ? linkUnnamed(target) : LinkWithoutReplacing(pathOf(name_), target);
    if (::close(fd_) != 0 && error == 0)
        error = errno;
    fd_ = -1;
    // The file is the target's now, under its name alone.
    if (error == 0 && !name_.empty())
        forgetName();
    return error;
}

} // namespace cartolux
