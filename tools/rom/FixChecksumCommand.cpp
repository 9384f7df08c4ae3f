// cartolux-rom fix-checksum: the checksum pair a file's data gives, written into its header.
#include "CommandArguments.h"
#include "Commands.h"
#include "Output.h"
#include "common/RomPatterns.h"
#include "edit/ChecksumFixer.h"
#include "verify/VerifyCache.h"
#include "verify/VerifyFiles.h"

#include <optional>
#include <string>
#include <vector>

namespace cartolux::rom {

const std::string_view kFixChecksumUsage =
    "fix-checksum FILE...\n"
    "    writes the checksum and complement that each file's data gives into its\n"
    "    header (those four bytes only) where the header's place is certain, and\n"
    "    names each file it refuses with the reason; a zip or 7z file is refused,\n"
    "    as its ROMs are changed only once extracted\n";

int RunFixChecksum(Arguments arguments) {
    std::string complaint;
    const std::optional<std::vector<std::string>> files =
        ReadOperands(arguments, {}, {}, "FILE", complaint);
    if (!files)
        return BadArguments(complaint);
    VerifyCache cache;
    return ForEachFile(*files, [&cache](const std::string& file) -> std::optional<std::string> {
        // Four bytes written into an archive would damage it, whatever they are meant for.
        if (IsArchiveName(file))
            return "File '" + file + "' is an archive; extract its ROMs first";
        if (const ChangeOutcome problem = FixChecksum(file))
            return problem->message;
        cache.forget(CachePath(file));
        Print("fixed " + file + "\n");
        return std::nullopt;
    });
}

} // namespace cartolux::rom
