#pragma once

#include "archive/ArchiveEntry.h"

#include <optional>
#include <string>
#include <vector>

namespace cartolux {

// The archive's regular entries whose names match the ROM patterns, in the archive's order. An
// archive inside the archive is never opened; an entry without a readable name is left out.
// Nothing, with `error` set, when the archive cannot be read.
std::optional<std::vector<ArchiveEntry>> ListRomEntries(const std::string& path, int& error);

class ArchiveHeaderCache;

// ListRomEntries served from the cache while the archive is unchanged; a new listing is handed
// to the cache.
std::optional<std::vector<ArchiveEntry>> ListRomEntries(const std::string& path, int& error,
                                                        ArchiveHeaderCache& cache);

} // namespace cartolux
