// The archive readers over arbitrary archive bytes: listing the ROM entries, reading an entry's
// header by decompressing only its start, and streaming it; both ways must see the same bytes.
#include "FuzzCheck.h"
#include "MemoryFile.h"
#include "archive/ArchiveEntrySource.h"
#include "archive/ArchiveEntryStream.h"
#include "archive/ArchiveExtraction.h"
#include "archive/ArchiveListing.h"
#include "archive/CachedBlobs.h"
#include "common/Folders.h"
#include "common/TextHelpers.h"
#include "header/CartHeader.h"
#include "library/RomItem.h"
#include "library/RomListRow.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

using namespace cartolux;

namespace {

// Past the last byte any header view reads: a HiROM header behind a copier header.
constexpr std::size_t kHeaderWindow = 0x10200;
// Enough entries to reach those after the first, few enough to keep each input quick.
constexpr std::size_t kEntriesRead = 4;

std::string RomFolderOfFile(const std::string& path) {
    std::string folder = FolderOf(path);
    AddTrailingSlash(folder);
    return folder;
}

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// The entry's first bytes as the stream gives them; nothing when the stream failed before the
// header window was full and before the entry ended.
std::optional<std::vector<std::uint8_t>> StreamedStart(const std::string& path,
                                                       const ArchiveEntry& entry) {
    std::vector<std::uint8_t> start;
    const int error = StreamArchiveEntry(path, entry, [&](std::span<const std::uint8_t> chunk) {
        start.insert(start.end(), chunk.begin(), chunk.end());
        return start.size() < kHeaderWindow;
    });
    if (error != 0 && error != ECANCELED)
        return std::nullopt;
    return start;
}

void CheckEntry(const std::string& path, const ArchiveEntry& entry, std::size_t count) {
    FUZZ_CHECK(ExtractedFileName(entry.name).find('/') == std::string::npos);

    ArchiveEntrySource source(path, entry);
    const CartHeader fromSource = ReadCartHeader(source, HeaderView::RomInfo);
    const std::optional<std::vector<std::uint8_t>> start = StreamedStart(path, entry);
    if (source.error() == 0 && start) {
        SpanByteSource streamed(*start);
        FUZZ_CHECK(ReadCartHeader(streamed, HeaderView::RomInfo) == fromSource);
    }

    // The list's own road, through the item, must hold up too.
    int error = 0;
    const RomItem item = ArchivedRomItem(NameOf(path), entry, count);
    const std::optional<RomListReading> row = ReadRomListRow(RomFolderOfFile(path), item, error);
    FUZZ_CHECK(row.has_value() == (error == 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The same bytes as a blob of the archive header cache: any that read back pack to the same.
    const std::span<const std::uint8_t> bytes(data, size);
    const std::vector<std::uint8_t> asGiven(bytes.begin(), bytes.end());
    if (const std::optional<std::vector<ByteWindow>> windows = UnpackWindows(bytes))
        FUZZ_CHECK(PackWindows(*windows) == asGiven);
    if (const std::optional<std::vector<ArchiveEntry>> listed = UnpackEntries(bytes))
        FUZZ_CHECK(PackEntries(*listed) == asGiven);

    static fuzz::MemoryFile archiveFile;
    archiveFile.replaceWith({reinterpret_cast<const char*>(data), size});
    const std::string& path = archiveFile.path();

    int error = 0;
    const std::optional<std::vector<ArchiveEntry>> entries = ListRomEntries(path, error);
    FUZZ_CHECK(entries.has_value() == (error == 0));
    if (!entries)
        return 0;
    for (std::size_t i = 0; i < entries->size() && i < kEntriesRead; ++i)
        CheckEntry(path, (*entries)[i], entries->size());
    return 0;
}
