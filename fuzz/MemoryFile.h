#pragma once

#include <string>
#include <string_view>

namespace cartolux::fuzz {

// A file in memory that the readers open by path like any other: each input is written to
// it in turn, and nothing is left on disk when a run stops.
class MemoryFile {
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    void replaceWith(std::string_view bytes);
    const std::string& path() const { return path_; }

private:
    int fd_;
    std::string path_;
};

} // namespace cartolux::fuzz
