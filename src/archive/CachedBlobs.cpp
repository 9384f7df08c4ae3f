/*
 * Gathers the windows read of an entry, and turns lists of windows or entries into flat blobs and
 * back. The packers write records end to end with no count in front, so the unpackers go on until
 * the blob runs out, and their field order and widths must mirror the packers'. An empty blob is
 * therefore an empty list, while a record cut short makes the whole result nothing.
 */
#include "archive/CachedBlobs.h"

#include <algorithm>

namespace cartolux {

namespace {

// Offsets, indexes and sizes; lengths of windows and names.
constexpr std::size_t kWideBytes = 8;
constexpr std::size_t kLengthBytes = 4;
constexpr int kBitsPerByte = 8;

// Shifting gives the same bytes on any machine: 0x134 in 4 bytes becomes 34 01 00 00.
void AppendNumber(std::vector<std::uint8_t>& out, std::uint64_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (i * kBitsPerByte)));
}

// The caller makes sure that `in` holds at least `bytes` bytes. Each is widened before its shift,
// which reaches 56 bits for the eighth and would not fit an int.
std::uint64_t NumberAt(std::span<const std::uint8_t> in, std::size_t bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(in[i]) << (i * kBitsPerByte);
    return value;
}

} // namespace

bool CachedEntryBytes::read(std::uint64_t offset, std::span<std::uint8_t> out) const {
    for (const ByteWindow& window : windows) {
        // The offsets are compared first, so the subtractions cannot wrap. In a window of 50 bytes
        // at 100, a read of 20 at 130 just fits; at 131 only 19 are left and the window is passed
        // over.
        if (offset < window.offset || offset - window.offset > window.bytes.size() ||
            window.bytes.size() - (offset - window.offset) < out.size())
            continue;
        std::copy_n(window.bytes.begin() + static_cast<std::ptrdiff_t>(offset - window.offset),
                    out.size(), out.begin());
        return true;
    }
    return false;
}

// Bytes that touch or overlap a window join it, so the reads of one header are one window.
void CachedEntryBytes::add(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    const std::uint64_t end = offset + bytes.size();
    for (ByteWindow& window : windows) {
        // The old end, taken before the window grows. Adding bytes 90 to 160 to a window over 100
        // to 150 puts 10 in front and 10 behind; those already held are not overwritten.
        const std::uint64_t windowEnd = window.offset + window.bytes.size();
        if (offset > windowEnd || end < window.offset)
            continue;
        if (offset < window.offset)
            window.bytes.insert(window.bytes.begin(), bytes.begin(),
                                bytes.begin() +
                                    static_cast<std::ptrdiff_t>(window.offset - offset));
        if (end > windowEnd)
            window.bytes.insert(window.bytes.end(),
                                bytes.end() - static_cast<std::ptrdiff_t>(end - windowEnd),
                                bytes.end());
        // Moved last, since the front insertion counts its bytes from the old offset.
        window.offset = std::min(window.offset, offset);
        return;
    }
    windows.push_back({offset, {bytes.begin(), bytes.end()}});
}

std::vector<std::uint8_t> PackWindows(const std::vector<ByteWindow>& windows) {
    std::vector<std::uint8_t> out;
    for (const ByteWindow& window : windows) {
        AppendNumber(out, window.offset, kWideBytes);
        AppendNumber(out, window.bytes.size(), kLengthBytes);
        out.insert(out.end(), window.bytes.begin(), window.bytes.end());
    }
    return out;
}

std::optional<std::vector<ByteWindow>> UnpackWindows(std::span<const std::uint8_t> in) {
    std::vector<ByteWindow> windows;
    while (!in.empty()) {
        if (in.size() < kWideBytes + kLengthBytes)
            return std::nullopt;
        ByteWindow window{NumberAt(in, kWideBytes), {}};
        const std::uint64_t length = NumberAt(in.subspan(kWideBytes), kLengthBytes);
        in = in.subspan(kWideBytes + kLengthBytes);
        // The length comes from the blob itself, so it is checked against what is left before the
        // copy and the subspan rely on it.
        if (length > in.size())
            return std::nullopt;
        window.bytes.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(length));
        in = in.subspan(static_cast<std::size_t>(length));
        windows.push_back(std::move(window));
    }
    return windows;
}

std::vector<std::uint8_t> PackEntries(const std::vector<ArchiveEntry>& entries) {
    std::vector<std::uint8_t> out;
    for (const ArchiveEntry& entry : entries) {
        AppendNumber(out, entry.index, kWideBytes);
        AppendNumber(out, entry.size, kWideBytes);
        AppendNumber(out, entry.name.size(), kLengthBytes);
        out.insert(out.end(), entry.name.begin(), entry.name.end());
    }
    return out;
}

std::optional<std::vector<ArchiveEntry>> UnpackEntries(std::span<const std::uint8_t> in) {
    std::vector<ArchiveEntry> entries;
    constexpr std::size_t kFixed = 2 * kWideBytes + kLengthBytes;
    while (!in.empty()) {
        if (in.size() < kFixed)
            return std::nullopt;
        ArchiveEntry entry;
        entry.index = static_cast<std::size_t>(NumberAt(in, kWideBytes));
        entry.size = NumberAt(in.subspan(kWideBytes), kWideBytes);
        const std::uint64_t length = NumberAt(in.subspan(2 * kWideBytes), kLengthBytes);
        in = in.subspan(kFixed);
        // As with windows, a name longer than the rest of the blob rejects the entire list,
        // including entries already unpacked.
        if (length > in.size())
            return std::nullopt;
        entry.name.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(length));
        in = in.subspan(static_cast<std::size_t>(length));
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace cartolux
