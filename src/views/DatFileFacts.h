#pragma once

#include <cstddef>
#include <string>

namespace cartolux {

// What the DAT files dialog shows of one DAT file: an archive of several DATs shows them
// together. Only these are kept, never the DATs themselves, which may be large.
struct DatFileFacts {
    std::string path;
    std::string names;    // the DATs' names, " + " between those of one archive
    std::string versions; // the same of the versions given
    std::size_t games = 0;
    std::string problem; // why it holds no DAT that can be used; empty when it does
};

// Reads the file whole (LoadDatFiles) for its facts.
[[nodiscard]] DatFileFacts ReadDatFileFacts(const std::string& path);

} // namespace cartolux
