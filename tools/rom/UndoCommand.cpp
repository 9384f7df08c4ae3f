// cartolux-rom undo: a file's last change taken back, from the journal every change goes to.
#include "CommandArguments.h"
#include "Commands.h"
#include "Output.h"
#include "edit/ChangeUndo.h"
#include "verify/VerifyCache.h"
#include "verify/VerifyFiles.h"

#include <optional>
#include <string>
#include <vector>

namespace cartolux::rom {

// Takes back the last recorded change to each FILE named, after the operands have been read as a
// whole, so bad arguments end the command before any file is touched. Each file then goes through
// the same lambda, which returns a message when its undo failed and nothing when it worked.
const std::string_view kUndoUsage =
    "undo FILE...\n"
    "    puts back the bytes that the last change Cartolux made to each FILE\n"
    "    replaced (fix-checksum here; Write, Clean Header and Fix checksum in the\n"
    "    window), only while the file holds exactly what that change wrote, or\n"
    "    gives a file renamed by rename its old name back; the change is then\n"
    "    forgotten, so undo again takes back the one before\n";

int RunUndo(Arguments arguments) {
    std::string complaint;
    const std::optional<std::vector<std::string>> files =
        ReadOperands(arguments, {}, {}, "FILE", complaint);
    if (!files)
        return BadArguments(complaint);
    VerifyCache cache;
    return ForEachFile(*files, [&cache](const std::string& file) -> std::optional<std::string> {
        if (const ChangeOutcome problem = UndoLastChange(file))
            return problem->message;
        // Reached only after a successful undo: what the cache holds for this path was worked out
        // from the content just replaced.
        cache.forget(CachePath(file));
        Print("undone " + file + "\n");
        return std::nullopt;
    });
}

} // namespace cartolux::rom
