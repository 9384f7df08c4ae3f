/*
 * Carries out the steps of a plan on the disk, one per call, with nothing kept between calls.
 * DoSetStep answers a keep or a refusal at once, makes the destination's folder, and hands the
 * rest to a function for the kind of step. The ways that write bytes meet in WriteNew, which takes
 * the filling and the checking as callbacks. A move goes through MoveChecked, which is given such
 * a copy for the case that a rename cannot cross file systems. Errors travel as errno values,
 * ESTALE meaning that the source changed, until FailedWith or SourceProblem puts them into words.
 */
#include "organize/SetWriter.h"

#include "archive/ArchiveEntryStream.h"
#include "archive/ArchiveHandle.h"
#include "archive/DeterministicZip.h"
#include "common/Folders.h"
#include "common/RenameNoReplace.h"
#include "common/TemporaryFile.h"
#include "common/WholeFile.h"
#include "organize/Companions.h"
#include "organize/ReadBackCheck.h"

#include <algorithm>
#include <archive_entry.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace cartolux {

namespace {

// A copy's buffer when the kernel cannot copy; the zip library hands its data in blocks of
// its own, smaller than this.
constexpr std::size_t kChunkSize = 1 << 20;
constexpr std::size_t kZipBlock = 64 << 10;

StepResult Done() {
    return {true, {}};
}

StepResult Failed(std::string reason) {
    return {false, std::move(reason)};
}

// EEXIST is told apart because the steps never replace a file: a name already taken is an expected
// outcome and not a fault of the disk.
StepResult FailedWith(const std::string& what, int error) {
    if (error == EEXIST)
        return Failed("another file is at the destination");
    return Failed(what + ": " + std::strerror(error));
}

// The mask can only be read by setting it, so it is set to 0 and put back at once. A mask of 022
// gives 0644.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A source is used only while it is the file that was read: same inode and, where it is
// known, same length. An inode of 0 is a file that was never read, taken as it is.
class Source final {
public:
    Source(const std::string& path, std::uint64_t inode, std::optional<std::uint64_t> length)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        // The checks are made on the open descriptor, so they hold for the bytes read through it
        // later, even if the path comes to name another file. A loose member must be exactly as
        // long as what is skipped plus what is used: 16 and 4096 ask for 4112 bytes. An archive's
        // length is not checked, as the member's size is that of its entry.
        struct stat status {};
        if (fd_ < 0)
            error_ = errno;
        else if (::fstat(fd_, &status) != 0)
            error_ = errno;
        else if (!S_ISREG(status.st_mode) || (inode != 0 && status.st_ino != inode) ||
                 (length && static_cast<std::uint64_t>(status.st_size) != *length))
            error_ = ESTALE;
    }
    // A member's own file: a loose file whole, or the archive its entry is in.
    explicit Source(const SetMember& member)
        : Source(member.source.path, member.inode,
                 member.source.entry ? std::nullopt
                                     : std::optional<std::uint64_t>(member.skip + member.size)) {}
    ~Source() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A second owner of the descriptor would close it twice.
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // To be used only when error() is 0: a file that opened but failed a check has a descriptor
    // here as well.
    [[nodiscard]] int fd() const { return fd_; }
    [[nodiscard]] int error() const { return error_; }

private:
    int fd_;
    int error_ = 0;
};

// ESTALE is what Source reports when the inode, the length or the kind of file is not the expected
// one, so it gets words of its own.
std::string SourceProblem(int error) {
    return error == ESTALE ? "the source changed since it was read"
                           : std::string("cannot read the source: ") + std::strerror(error);
}

int WriteBytes(int fd, std::span<const std::uint8_t> bytes) {
    return WriteAll(fd, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

// The source's bytes from `from` on, in the kernel where it can (a clone on file systems that
// share blocks), else through a buffer.
int CopyBytes(int from, std::uint64_t offset, int to) {
    // The kernel moves this position on and leaves the descriptor's own alone. If it gives up
    // partway, the buffered loop below goes on from the same place, and the target's own offset
    // has advanced by as much.
    auto at = static_cast<loff_t>(offset);
    for (;;) {
        // Asks for as much as one call can take; the loop goes on until a call copies nothing,
        // which is the end of the source.
        const ssize_t copied = ::copy_file_range(from, &at, to, nullptr, SSIZE_MAX, 0);
        if (copied == 0)
            return 0;
        if (copied > 0)
            continue;
        if (errno == EINTR)
            continue;
        // These four say that the kernel cannot copy between this pair of files, so the buffer
        // takes over; any other error is a real one and ends the copy.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return errno;
        break;
    }
    std::vector<std::uint8_t> buffer(kChunkSize);
    for (;;) {
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? errno : 0;
        if (const int error = WriteBytes(to, std::span(buffer).first(got)))
            return error;
        at += got;
    }
}

// The entry's data from `skip` on, through the sink.
int StreamFrom(const SetMember& member,
               const std::function<bool(std::span<const std::uint8_t>)>& sink) {
    std::uint64_t passed = 0;
    return StreamArchiveEntry(
        member.source.path, *member.source.entry, [&](std::span<const std::uint8_t> chunk) {
            // What is still to be skipped when the chunk arrives. With a skip of 16 and chunks of
            // 10 bytes, the first is dropped whole and reaches the sink empty, the second loses 6
            // and passes on 4, and later ones pass whole. The inner min keeps the unsigned
            // subtraction from wrapping once more than `skip` has passed.
            const std::uint64_t left = member.skip - std::min(member.skip, passed);
            passed += chunk.size();
            return sink(chunk.subspan(std::min<std::uint64_t>(left, chunk.size())));
        });
}

// A new file at the destination: filled, checked, synced when asked, then linked into place.
StepResult WriteNew(const std::string& destination, const std::function<int(int fd)>& fill,
                    const std::function<bool(int fd)>& check, TemporaryFile::Sync sync) {
    // Made in the destination's own folder, as a file can only be linked into place within one
    // file system.
    TemporaryFile temporary(FolderOf(destination), NewFileMode());
    if (const int error = temporary.error())
        return FailedWith("cannot write", error);
    // ESTALE from the filling speaks of the source, not of the file being written, so it is worded
    // that way.
    if (const int error = fill(temporary.fd()))
        return error == ESTALE ? Failed(SourceProblem(error)) : FailedWith("cannot write", error);
    // The check comes before the file gets its name, so a wrong copy is never seen at the
    // destination.
    if (!check(temporary.fd()))
        return Failed("what was written does not read back as the DAT entry");
    if (const int error = temporary.create(destination, sync))
        return FailedWith("cannot write", error);
    return Done();
}

// Every entry of the zip open at `fd`, in its order, is the member of the same place.
bool ZipHoldsMembers(const DatIndex& dats, int fd, const std::vector<SetMember>& members) {
    // Opened through the descriptor, as the file does not have its final name yet.
    ArchiveHandle zip("/proc/self/fd/" + std::to_string(fd), ArchiveUse::Streams);
    std::size_t at = 0;
    std::vector<std::uint8_t> buffer(kZipBlock);
    while (archive_entry* entry = zip.next()) {
        // An entry too many is caught first, which also keeps the index within the members.
        if (at == members.size() || EntryName(entry) != members[at].name)
            return false;
        // Each member must have a DAT entry here, as its ROM is what the data is compared with.
        ReadBackCheck check(dats.rom(*members[at].entry));
        std::uint64_t seen = 0;
        while (const std::size_t got = zip.read(buffer)) {
            // The first `header` bytes are in the zip but not part of what the DAT describes, so
            // they are read and kept from the check, across blocks if need be.
            const std::uint64_t left = members[at].header - std::min(members[at].header, seen);
            seen += got;
            check.add(std::span(buffer).first(got).subspan(std::min<std::uint64_t>(left, got)));
        }
        // A read of 0 may be the end of the entry or a failure, so the error is asked for as well.
        if (zip.error() != 0 || !check.matches())
            return false;
        ++at;
    }
    // An error while stepping through the entries also ends the loop, and a zip with too few
    // entries leaves `at` short of the count.
    return zip.error() == 0 && at == members.size();
}

// A loose file's bytes, or an archive entry's, less what the member leaves out.
std::optional<std::vector<std::uint8_t>> MemberBytes(const SetMember& member, int& error) {
    std::vector<std::uint8_t> bytes;
    if (member.source.entry) {
        error = StreamFrom(member, [&bytes](std::span<const std::uint8_t> chunk) {
            bytes.insert(bytes.end(), chunk.begin(), chunk.end());
            return true;
        });
        return error == 0 ? std::optional(std::move(bytes)) : std::nullopt;
    }
    const Source source(member);
    if ((error = source.error()) != 0)
        return std::nullopt;
    bytes.resize(member.size);
    // A read may give less than asked for, so it is repeated until the buffer is full.
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t got = ::pread(source.fd(), bytes.data() + at, bytes.size() - at,
                                    static_cast<off_t>(member.skip + at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // The file ended before the size it had when it was read, which means that it changed.
            error = got < 0 ? errno : ESTALE;
            return std::nullopt;
        }
        at += static_cast<std::size_t>(got);
    }
    return bytes;
}

// Removes a moved source once the set holds it; a source that changed since stays.
StepResult RemoveSource(const SetMember& member) {
    // lstat looks at the path itself, so a symbolic link put there since has an inode of its own
    // and is left alone.
    struct stat status {};
    if (::lstat(member.source.path.c_str(), &status) != 0 || status.st_ino != member.inode)
        return Failed("the source changed since it was read; it stays");
    if (::unlink(member.source.path.c_str()) != 0)
        return FailedWith("cannot remove the source", errno);
    return Done();
}

// Called once the zip is in place. It stops at the first source that cannot be removed, and those
// after it stay.
StepResult RemoveSources(const SetStep& step) {
    for (const SetMember& member : step.members) {
        if (!member.removeSource)
            continue;
        if (StepResult removed = RemoveSource(member); !removed.done)
            return removed;
    }
    return Done();
}

StepResult WriteZip(const DatIndex& dats, const SetStep& step, TemporaryFile::Sync sync) {
    // Holds the data of all members in memory until the zip is made. When this vector grows it
    // moves its elements, and a moved vector keeps its buffer, so the bytes stay where they are.
    std::vector<std::vector<std::uint8_t>> contents;
    std::vector<ZipMember> members;
    for (const SetMember& member : step.members) {
        int error = 0;
        std::optional<std::vector<std::uint8_t>> bytes = MemberBytes(member, error);
        // A zip may have many sources, so the reason names the one that failed.
        if (!bytes)
            return Failed(SourceProblem(error) + " (" + member.source.path + ")");
        contents.push_back(std::move(*bytes));
        members.push_back({member.name, contents.back()});
    }
    int error = 0;
    const std::optional<std::string> zip = DeterministicZip(std::move(members), error);
    if (!zip)
        return FailedWith("cannot make the zip", error);
    return WriteNew(
        step.destination, [&zip](int fd) { return WriteAll(fd, *zip); },
        [&](int fd) { return ZipHoldsMembers(dats, fd, step.members); }, sync);
}

// The member's file written afresh: a loose file from its `skip`, an entry streamed.
StepResult WriteMember(const DatIndex& dats, const SetStep& step, TemporaryFile::Sync sync) {
    // Only the first member is written, and it must have a DAT entry.
    const SetMember& member = step.members.front();
    const DatRom& rom = dats.rom(*member.entry);
    const auto check = [&](int fd) {
        return FileHoldsEntry(fd, member.header, rom);
    };
    if (member.source.entry) {
        return WriteNew(
            step.destination,
            [&](int fd) {
                // A failed write stops the stream by returning false. Its errno is kept apart and
                // returned first, since the stream's own result would not tell that the disk was
                // the cause.
                int written = 0;
                const int error = StreamFrom(member, [&](std::span<const std::uint8_t> chunk) {
                    written = WriteBytes(fd, chunk);
                    return written == 0;
                });
                return written != 0 ? written : error;
            },
            check, sync);
    }
    // Opened before the temporary is made, so a changed source leaves the destination's folder
    // untouched, and held open until the copy is checked.
    const Source source(member);
    if (source.error() != 0)
        return Failed(SourceProblem(source.error()));
    return WriteNew(
        step.destination, [&](int fd) { return CopyBytes(source.fd(), member.skip, fd); }, check,
        sync);
}

// The archive itself, copied as it is and checked entry by entry.
StepResult CopyArchive(const DatIndex& dats, const SetStep& step, TemporaryFile::Sync sync) {
    const SetMember& first = step.members.front();
    // The members of a step that takes the archive whole share one path, so the first stands for
    // them all. No length is given, as the members know only the sizes of their entries.
    const Source source(first.source.path, first.inode, std::nullopt);
    if (source.error() != 0)
        return Failed(SourceProblem(source.error()));
    return WriteNew(
        step.destination, [&](int fd) { return CopyBytes(source.fd(), 0, fd); },
        [&](int fd) { return ZipHoldsMembers(dats, fd, step.members); }, sync);
}

// Whether the two files hold the same bytes, read from their starts.
bool SameBytes(int a, int b) {
    std::vector<std::uint8_t> left(kChunkSize);
    std::vector<std::uint8_t> right(kChunkSize);
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(a, left.data(), left.size(), at);
        // The second file is asked for as many bytes as the first gave, so one that ends sooner
        // counts as different, and so does a failed read. Files of 2.5 MiB are compared in pieces
        // of at most 1 MiB.
        if (got < 0 || ::pread(b, right.data(), static_cast<std::size_t>(got), at) != got)
            return false;
        if (got == 0)
            return true;
        if (std::memcmp(left.data(), right.data(), static_cast<std::size_t>(got)) != 0)
            return false;
        at += got;
    }
}

// The file checked to be there, then renamed into place; across file systems copied, checked
// and synced by `copy` first, and only then removed.
StepResult MoveChecked(const SetMember& member, const std::string& destination,
                       const std::function<StepResult()>& copy) {
    // The file itself, not a link to it, and the one that was read.
    struct stat status {};
    if (::lstat(member.source.path.c_str(), &status) != 0)
        return Failed(SourceProblem(errno));
    // An inode of 0 leaves nothing to compare with, and the path is then moved whatever it is.
    if (member.inode != 0 && (!S_ISREG(status.st_mode) || status.st_ino != member.inode))
        return Failed(SourceProblem(ESTALE));
    const int error = RenameNoReplace(member.source.path, destination);
    if (error == EXDEV) {
        // The copy is in place before the source goes. If the removal then fails, both files exist
        // and the step is reported as failed.
        if (StepResult copied = copy(); !copied.done)
            return copied;
        if (StepResult removed = RemoveSource(member); !removed.done)
            return removed;
    } else if (error != 0) {
        return FailedWith("cannot move", error);
    }
    // Reached by the rename and by the copy, once the file itself has moved; after a failure the
    // companions stay beside their source.
    MoveCompanions(member.source.path, destination);
    return Done();
}

// An archive is moved whole by renaming it. A member whose source is to stay is written afresh,
// without a sync since the source remains; one whose source goes is renamed, or copied with a sync
// when it must cross file systems.
StepResult Move(const DatIndex& dats, const SetStep& step) {
    const SetMember& member = step.members.front();
    if (step.wholeArchive)
        return MoveChecked(member, step.destination,
                           [&] { return CopyArchive(dats, step, TemporaryFile::Sync::Now); });
    if (!member.removeSource)
        return WriteMember(dats, step, TemporaryFile::Sync::Later);
    return MoveChecked(member, step.destination,
                       [&] { return WriteMember(dats, step, TemporaryFile::Sync::Now); });
}

StepResult Clean(const SetStep& step) {
    const SetMember& member = step.members.front();
    return MoveChecked(member, step.destination, [&] {
        // This runs only when the rename could not cross file systems, after MoveChecked compared
        // the inode, so none is asked for here. A file being cleaned out is checked byte for byte
        // against its source, not against a DAT.
        const Source source(member.source.path, 0, std::nullopt);
        if (source.error() != 0)
            return Failed(SourceProblem(source.error()));
        return WriteNew(
            step.destination, [&](int fd) { return CopyBytes(source.fd(), 0, fd); },
            [&](int fd) { return SameBytes(source.fd(), fd); }, TemporaryFile::Sync::Now);
    });
}

StepResult Link(const SetStep& step) {
    const SetMember& member = step.members.front();
    // Opened only for its checks, so that no link is made to a file that changed; the descriptor
    // is not read from.
    const Source source(member.source.path, member.inode, std::nullopt);
    if (source.error() != 0)
        return Failed(SourceProblem(source.error()));
    if (step.action == StepAction::HardLink) {
        // link() fails with EEXIST when the name is taken, as symlink() below does, so neither can
        // replace a file.
        if (::link(member.source.path.c_str(), step.destination.c_str()) == 0)
            return Done();
        if (errno == EXDEV)
            return Failed("cannot hard link across file systems");
        if (errno == EPERM || errno == EOPNOTSUPP)
            return Failed("the file system takes no hard links");
        return FailedWith("cannot link", errno);
    }
    // A link that leads to the source from wherever the set is looked at.
    char* absolute = ::realpath(member.source.path.c_str(), nullptr);
    // realpath allocates the path itself when given no buffer, so it has to be freed on the way
    // out.
    if (!absolute)
        return FailedWith("cannot link", errno);
    // A relative target would be looked up from the link's folder: "in/a.bin" in a link at
    // out/x/a.bin would lead to out/x/in/a.bin.
    const int linked = ::symlink(absolute, step.destination.c_str());
    std::free(absolute);
    if (linked == 0)
        return Done();
    if (errno == EPERM || errno == EOPNOTSUPP)
        return Failed("the file system takes no symbolic links");
    return FailedWith("cannot link", errno);
}

// One member whose source is to go is enough to have the zip synced, as the zip then holds the
// only copy. The sources are removed only after it was checked and given its name.
StepResult Zip(const DatIndex& dats, const SetStep& step) {
    const bool moves = std::ranges::any_of(
        step.members, [](const SetMember& member) { return member.removeSource; });
    StepResult zipped =
        WriteZip(dats, step, moves ? TemporaryFile::Sync::Now : TemporaryFile::Sync::Later);
    return zipped.done ? RemoveSources(step) : zipped;
}

} // namespace

StepResult DoSetStep(const DatIndex& dats, const SetStep& step) {
    // Both are answered before any folder is made, so a step that writes nothing leaves no empty
    // folder behind.
    if (step.action == StepAction::Keep)
        return Done();
    if (step.action == StepAction::Refuse)
        return Failed(step.reason);
    if (const int error = MakeFolders(FolderOf(step.destination), 0777))
        return FailedWith("cannot make its folder", error);
    switch (step.action) {
    case StepAction::Copy:
        return step.wholeArchive ? CopyArchive(dats, step, TemporaryFile::Sync::Later)
                                 : WriteMember(dats, step, TemporaryFile::Sync::Later);
    case StepAction::Strip:
    case StepAction::Extract:
        return WriteMember(dats, step, TemporaryFile::Sync::Later);
    case StepAction::Move:
        return Move(dats, step);
    case StepAction::HardLink:
    case StepAction::SymbolicLink:
        return Link(step);
    case StepAction::Zip:
        return Zip(dats, step);
    case StepAction::Clean:
        return Clean(step);
    // Answered above and not reached; named here so that the switch covers them too.
    case StepAction::Keep:
    case StepAction::Refuse:
        break;
    }
    return Done();
}

} // namespace cartolux
