#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cartolux::bench {

struct BenchRom {
    std::string name;
    std::uint64_t headerOffset; // where the title starts in the file, copier header included
};

// Fills the folder with `count` ROM files of real sizes (2 to 32 Mbit; those over
// `mostMegabits` are made 2 Mbit) that take almost no disk: only the blocks holding header
// bytes are written, the rest is a hole. Layouts, codes and titles vary from file to file, the
// same way on every run.
std::vector<BenchRom> MakeRomFolder(const std::string& folder, int count, int mostMegabits = 32);

} // namespace cartolux::bench
