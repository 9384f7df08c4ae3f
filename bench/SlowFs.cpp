// cartolux-slowfs: a passthrough file system that answers every call after a fixed delay, as a
// network share or a USB disk does, for the slow-storage benchmark and the kill benchmark.
//
//   cartolux-slowfs BACKING MOUNTPOINT DELAY_US
//
// Runs in the foreground until unmounted (fusermount3 -u MOUNTPOINT). Nothing is cached by the
// kernel between calls, so every open, status call, read and write pays the delay, several at
// once when asked at once. Like many network shares and FUSE file systems it has neither unnamed
// files (O_TMPFILE) nor renames that refuse to replace (RENAME_NOREPLACE).
#define FUSE_USE_VERSION 35

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fuse3/fuse.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

namespace {

// Enough threads that every request of the program waits beside the others, not behind them,
// and enough of them kept between bursts that each burst need not start them afresh.
constexpr const char* kThreadOptions = "max_threads=256,max_idle_threads=64";
// Reads run in the background in the kernel; its default of 12 at once would queue them.
constexpr unsigned kBackgroundRequests = 256;

std::string gBacking;
std::chrono::microseconds gDelay{0};

std::string Backing(const char* path) {
    return gBacking + path;
}

void Wait() {
    std::this_thread::sleep_for(gDelay);
}

int Result(int returned) {
    return returned < 0 ? -errno : returned;
}

void* Init(fuse_conn_info* connection, fuse_config* config) {
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->kernel_cache = 0;
    config->use_ino = 1;
    connection->max_background = kBackgroundRequests;
    connection->congestion_threshold = kBackgroundRequests * 3 / 4;
    return nullptr;
}

int GetAttr(const char* path, struct stat* status, fuse_file_info*) {
    Wait();
    return Result(::lstat(Backing(path).c_str(), status));
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    Wait();
    DIR* folder = ::opendir(Backing(path).c_str());
    if (!folder)
        return -errno;
    while (const dirent* entry = ::readdir(folder)) {
        struct stat status {};
        status.st_ino = entry->d_ino;
        status.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
        if (fill(buffer, entry->d_name, &status, 0, fuse_fill_dir_flags{}) != 0)
            break;
    }
    ::closedir(folder);
    return 0;
}

int ReadLink(const char* path, char* buffer, size_t size) {
    Wait();
    const ssize_t got = ::readlink(Backing(path).c_str(), buffer, size - 1);
    if (got < 0)
        return -errno;
    buffer[got] = '\0';
    return 0;
}

int MakeFolder(const char* path, mode_t mode) {
    Wait();
    return Result(::mkdir(Backing(path).c_str(), mode));
}

int Unlink(const char* path) {
    Wait();
    return Result(::unlink(Backing(path).c_str()));
}

int RemoveFolder(const char* path) {
    Wait();
    return Result(::rmdir(Backing(path).c_str()));
}

int Symlink(const char* target, const char* path) {
    Wait();
    return Result(::symlink(target, Backing(path).c_str()));
}

// A rename that is asked not to replace, or to exchange, is refused as such file systems do.
int Rename(const char* from, const char* to, unsigned int flags) {
    Wait();
    if (flags != 0)
        return -EINVAL;
    return Result(::rename(Backing(from).c_str(), Backing(to).c_str()));
}

int Link(const char* from, const char* to) {
    Wait();
    return Result(::link(Backing(from).c_str(), Backing(to).c_str()));
}

int ChangeMode(const char* path, mode_t mode, fuse_file_info*) {
    Wait();
    return Result(::chmod(Backing(path).c_str(), mode));
}

int ChangeOwner(const char* path, uid_t user, gid_t group, fuse_file_info*) {
    Wait();
    return Result(::lchown(Backing(path).c_str(), user, group));
}

int Truncate(const char* path, off_t size, fuse_file_info* file) {
    Wait();
    if (file)
        return Result(::ftruncate(static_cast<int>(file->fh), size));
    return Result(::truncate(Backing(path).c_str(), size));
}

int SetTimes(const char* path, const struct timespec times[2], fuse_file_info*) {
    Wait();
    return Result(::utimensat(AT_FDCWD, Backing(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int Create(const char* path, mode_t mode, fuse_file_info* file) {
    Wait();
    const int fd = ::open(Backing(path).c_str(), file->flags & ~O_NONBLOCK, mode);
    if (fd < 0)
        return -errno;
    file->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    Wait();
    return Result(static_cast<int>(::pwrite(static_cast<int>(file->fh), buffer, size, offset)));
}

int Sync(const char*, int dataOnly, fuse_file_info* file) {
    Wait();
    const int fd = static_cast<int>(file->fh);
    return Result(dataOnly ? ::fdatasync(fd) : ::fsync(fd));
}

int Open(const char* path, fuse_file_info* file) {
    Wait();
    const int fd = ::open(Backing(path).c_str(), file->flags & ~O_NONBLOCK);
    if (fd < 0)
        return -errno;
    file->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    Wait();
    return Result(static_cast<int>(::pread(static_cast<int>(file->fh), buffer, size, offset)));
}

int Release(const char*, fuse_file_info* file) {
    Wait();
    return Result(::close(static_cast<int>(file->fh)));
}

int StatFs(const char* path, struct statvfs* status) {
    Wait();
    return Result(::statvfs(Backing(path).c_str(), status));
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: cartolux-slowfs BACKING MOUNTPOINT DELAY_US\n");
        return 2;
    }
    gBacking = argv[1];
    gDelay = std::chrono::microseconds(std::strtol(argv[3], nullptr, 10));

    fuse_operations operations{};
    operations.init = Init;
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.open = Open;
    operations.read = Read;
    operations.release = Release;
    operations.statfs = StatFs;
    operations.readlink = ReadLink;
    operations.mkdir = MakeFolder;
    operations.unlink = Unlink;
    operations.rmdir = RemoveFolder;
    operations.symlink = Symlink;
    operations.rename = Rename;
    operations.link = Link;
    operations.chmod = ChangeMode;
    operations.chown = ChangeOwner;
    operations.truncate = Truncate;
    operations.utimens = SetTimes;
    operations.create = Create;
    operations.write = Write;
    operations.fsync = Sync;

    char* arguments[] = {argv[0], argv[2], const_cast<char*>("-f"), const_cast<char*>("-o"),
                         const_cast<char*>(kThreadOptions)};
    return fuse_main(static_cast<int>(std::size(arguments)), arguments, &operations, nullptr);
}
