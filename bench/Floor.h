#pragma once

#include "RomFolder.h"

#include <string>
#include <vector>

namespace cartolux::bench {

// The least any listing of the folder must do: open each file, read its header bytes from
// where they are known to lie, ask its length and close it. Gives the files fully read.
int ReadHeadersAlone(const std::string& romFolder, const std::vector<BenchRom>& roms);

} // namespace cartolux::bench
