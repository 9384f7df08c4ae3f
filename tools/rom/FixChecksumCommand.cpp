// cartolux-rom fix-checksum: the checksum pair a file's data gives, written into its header.
#include "Commands.h"
#include "dialogs/ChecksumFixer.h"
#include "verify/VerifyCache.h"
#include "verify/VerifyFiles.h"

#include <cstdio>
#include <string>
#include <vector>

namespace cartolux::rom {

const std::string_view kFixChecksumUsage =
    "fix-checksum FILE...\n"
    "    writes the checksum and complement that each file's data gives into its\n"
    "    header (those four bytes only) where the header's place is certain, and\n"
    "    names each file it refuses with the reason\n";

int RunFixChecksum(Arguments arguments) {
    bool optionsEnded = false;
    std::vector<std::string> files;
    for (const char* argument : arguments) {
        const std::string_view text = argument;
        if (!optionsEnded && text == "--")
            optionsEnded = true;
        else if (!optionsEnded && text.size() > 1 && text.front() == '-')
            return BadArguments("unknown option " + std::string(text), kFixChecksumUsage);
        else
            files.emplace_back(text);
    }
    if (files.empty())
        return BadArguments("no FILE given", kFixChecksumUsage);

    int status = kDone;
    VerifyCache cache;
    for (const std::string& file : files) {
        if (const ChangeOutcome problem = FixChecksum(file)) {
            Complain(problem->message);
            status = kFailed;
        } else {
            cache.forget(CachePath(file));
            std::printf("fixed %s\n", file.c_str());
        }
    }
    return status;
}

} // namespace cartolux::rom
