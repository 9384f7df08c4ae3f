#include "common/TemporaryFile.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace cartolux {

namespace {

constexpr char kPrefix[] = "/.clx";
constexpr int kNameAttempts = 100;

std::string RandomSuffix() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix)
        c = kLetters[pick(engine)];
    return suffix;
}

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

bool IsLeftoverTemporaryName(std::string_view name) {
    constexpr std::string_view kStart = std::string_view(kPrefix).substr(1);
    if (name.size() != kStart.size() + 6 || !name.starts_with(kStart))
        return false;
    for (const char c : name.substr(kStart.size())) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

TemporaryFile::TemporaryFile(const std::string& folder, mode_t mode)
    : folder_(folder) {
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd_ < 0 && NoUnnamedFiles(errno)) {
        std::string name = folder + kPrefix + "XXXXXX";
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ >= 0)
            name_ = name;
    }
    if (fd_ < 0)
        error_ = errno;
    else if (::fchmod(fd_, mode) != 0)
        error_ = errno;
}

TemporaryFile::~TemporaryFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!name_.empty())
        ::unlink(name_.c_str());
}

// Links the unnamed file in as `name`; EEXIST when that name is taken.
int TemporaryFile::linkUnnamed(const std::string& name) {
    const std::string source = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return errno;
    name_ = name;
    return 0;
}

// An unnamed file gets a name of its own first: rename() takes no descriptor.
int TemporaryFile::giveName() {
    if (!name_.empty())
        return 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const int error = linkUnnamed(folder_ + kPrefix + RandomSuffix());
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
    if (error == 0 && ::rename(name_.c_str(), target.c_str()) != 0)
        error = errno;
    if (error == 0)
        name_.clear();
    return error;
}

int TemporaryFile::create(const std::string& target, Sync sync) {
    if (error_ != 0)
        return error_;
    int error = sync == Sync::Later || ::fsync(fd_) == 0 ? 0 : errno;
    if (error == 0)
        error = name_.empty() ? linkUnnamed(target) : LinkWithoutReplacing(name_, target);
    if (::close(fd_) != 0 && error == 0)
        error = errno;
    fd_ = -1;
    // The file is the target's now, under its name alone.
    if (error == 0)
        name_.clear();
    return error;
}

} // namespace cartolux
