/*
 * Builds a zip archive in memory and returns its bytes. DeterministicZip sorts and checks the
 * members, then drives minizip, whose file callbacks all work on one MemoryZip instead of a disk
 * file. AddMember opens, fills and closes one member at a time, and zipClose must follow the last
 * one before the bytes are complete. The members' spans are not copied, so the caller's data must
 * stay alive during the call.
 */
#include "archive/DeterministicZip.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <zip.h>

namespace cartolux {

namespace {

// The zip is made in memory: minizip goes back to fill in each member's local header, and a
// written file then only ever holds a complete zip.
struct MemoryZip {
    std::string bytes;
    std::size_t position = 0;
};

voidpf ZCALLBACK Open(voidpf opaque, const void*, int) {
    // The opaque pointer set in the function table becomes the stream the other callbacks cast
    // back to MemoryZip.
    return opaque;
}

uLong ZCALLBACK Read(voidpf, voidpf, void*, uLong) {
    return 0; // a new zip is only written
}

uLong ZCALLBACK Write(voidpf, voidpf stream, const void* buffer, uLong size) {
    auto& zip = *static_cast<MemoryZip*>(stream);
    // Grows only past the end, so patching a header overwrites in place: at position 10 of 12
    // bytes, writing 4 gives 14 bytes.
    if (zip.position + size > zip.bytes.size())
        zip.bytes.resize(zip.position + size);
    std::memcpy(zip.bytes.data() + zip.position, buffer, size);
    zip.position += size;
    return size;
}

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) {
    return static_cast<MemoryZip*>(stream)->position;
}

long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto& zip = *static_cast<MemoryZip*>(stream);
    const ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_CUR   ? zip.position
                          : origin == ZLIB_FILEFUNC_SEEK_END ? zip.bytes.size()
                                                             : 0;
    // Landing exactly on the end is allowed; going past it fails and leaves the position as it
    // was.
    if (base + offset > zip.bytes.size())
        return -1;
    zip.position = static_cast<std::size_t>(base + offset);
    return 0;
}

int ZCALLBACK Close(voidpf, voidpf) {
    return 0;
}

int ZCALLBACK Error(voidpf, voidpf) {
    return 0;
}

bool IsAscii(const std::string& name) {
    // Plain char may be signed, so without the cast a byte such as 0xC3 would be negative and pass
    // as ASCII.
    return std::ranges::all_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A member's fields: a fixed date (the first the format can hold), no attributes.
zip_fileinfo FixedInfo() {
    zip_fileinfo info{};
    // The month stays 0, which is January, as tm_mon counts from zero.
    info.tmz_date.tm_year = 1980;
    info.tmz_date.tm_mday = 1;
    return info;
}

constexpr uLong kUtf8Names = 1u << 11;
constexpr int kLargestChunk = std::numeric_limits<int>::max() / 2;

bool AddMember(zipFile zip, const ZipMember& member) {
    const zip_fileinfo info = FixedInfo();
    if (zipOpenNewFileInZip4_64(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, 9, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                nullptr, 0, 0, IsAscii(member.name) ? 0 : kUtf8Names, 0) != ZIP_OK)
        return false;
    bool written = true;
    for (std::span<const std::uint8_t> rest = member.bytes; written && !rest.empty();) {
        // minizip takes an unsigned length, so large data goes in pieces: 3221225472 bytes make
        // three of 1073741823 and one of 3.
        const std::size_t chunk = std::min<std::size_t>(rest.size(), kLargestChunk);
        written = zipWriteInFileInZip(zip, rest.data(), static_cast<unsigned>(chunk)) == ZIP_OK;
        rest = rest.subspan(chunk);
    }
    // The close comes first in the condition so that it runs even after a failed write.
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

} // namespace

bool ZipNameOrder(const std::string& a, const std::string& b) {
    return a < b;
}

std::optional<std::string> DeterministicZip(std::vector<ZipMember> members, int& error) {
    // Sorting also puts equal names side by side, which adjacent_find relies on.
    std::ranges::sort(members, ZipNameOrder, &ZipMember::name);
    const auto same = std::ranges::adjacent_find(members, {}, &ZipMember::name);
    // Without its 64-bit fields a zip holds less than 4 GiB, and no ROM comes near that.
    const bool tooLarge = std::ranges::any_of(members, [](const ZipMember& member) {
        return member.bytes.size() >= 0xFFFFFFFFu || member.name.empty() ||
               member.name.size() > 0xFFFF;
    });
    if (same != members.end() || tooLarge || members.size() >= 0xFFFF) {
        error = EINVAL;
        return std::nullopt;
    }
    MemoryZip memory;
    // Room for the members stored whole: the zip never grows by copying itself.
    std::size_t room = 22;
    for (const ZipMember& member : members)
        room += member.bytes.size() + member.bytes.size() / 1000 + 2 * member.name.size() + 128;
    memory.bytes.reserve(room);
    zlib_filefunc64_def functions{Open, Read, Write, Tell, Seek, Close, Error, &memory};
    zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip) {
        error = ENOMEM;
        return std::nullopt;
    }
    bool added = true;
    for (const ZipMember& member : members)
        added = added && AddMember(zip, member);
    // zipClose runs even when a member failed, since it also releases minizip's handle.
    if (zipClose(zip, nullptr) != ZIP_OK || !added) {
        error = EIO;
        return std::nullopt;
    }
    memory.bytes.resize(memory.position);
    // The explicit move is needed because a member of a local is otherwise copied.
    return std::move(memory.bytes);
}

} // namespace cartolux
