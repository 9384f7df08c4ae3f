#pragma once

#include "archive/ArchiveEntry.h"
#include "header/ByteSource.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cartolux {

// The archive's regular entries whose names match the ROM patterns, in the archive's order,
// with every regular entry whose name does not convert under its stand-in name (it may be a
// ROM: it is shown rather than lost). An archive inside the archive is never opened. Nothing,
// with `error` set, when the archive cannot be read.
std::optional<std::vector<ArchiveEntry>> ListRomEntries(const std::string& path, int& error);

// The same for every regular entry, whatever its name.
std::optional<std::vector<ArchiveEntry>> ListEveryEntry(const std::string& path, int& error);

class ArchiveHeaderCache;

// What a caller reads of a ROM entry's first bytes, given them and the entry's length.
using EntryStartRead = std::function<void(ByteSource& start, std::uint64_t length)>;

// ListRomEntries served from the cache while the archive is unchanged; a new listing is handed
// to the cache, unless a name in it did not convert. With `startRead`, the same walk over the
// archive reads each ROM entry's start through it, in the order the entries stand, and hands
// the bytes it read to the cache, so reading those bytes again later needs no decompression.
std::optional<std::vector<ArchiveEntry>> ListRomEntries(const std::string& path, int& error,
                                                        ArchiveHeaderCache& cache,
                                                        const EntryStartRead& startRead = {});

} // namespace cartolux
