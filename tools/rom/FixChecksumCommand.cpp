// cartolux-rom fix-checksum: the checksum pair a file's data gives, written into its header.
#include "Commands.h"

namespace cartolux::rom {

const std::string_view kFixChecksumUsage =
    "fix-checksum FILE...\n"
    "    writes the checksum and complement that each file's data gives into its\n"
    "    header, where the header's place is certain; a file it refuses is named\n"
    "    with the reason\n";

int RunFixChecksum(Arguments arguments) {
    if (arguments.empty())
        return BadArguments("no FILE given", kFixChecksumUsage);
    Complain("fix-checksum is not ready yet");
    return kFailed;
}

} // namespace cartolux::rom
