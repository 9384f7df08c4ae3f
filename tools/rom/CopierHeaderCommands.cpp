// cartolux-rom strip-header and add-header: a file's data without or with a copier header,
// always as a new file beside it or in a folder of the user's.
#include "CommandArguments.h"
#include "Commands.h"
#include "Output.h"
#include "edit/CopierHeaderTools.h"

#include <optional>
#include <string>
#include <vector>

namespace cartolux::rom {

// Commands.h declares this extern. Without that include, a const at namespace scope would have
// internal linkage and no other file could link to it.
const std::string_view kStripHeaderUsage =
    "strip-header [-o DIR] FILE...\n"
    "    writes NAME.sfc, the data of each FILE without its 512-byte copier header,\n"
    "    beside it or into DIR; refuses a file whose size says it has none or\n"
    "    whose header's place is undecided. NSRT data in the copier header goes\n"
    "    with it, and the line says so. It changes no FILE and replaces no file\n"
    "    that is already there\n";

const std::string_view kAddHeaderUsage =
    "add-header [-o DIR] FILE...\n"
    "    writes NAME.smc, a copier header and the data of each FILE, beside it or\n"
    "    into DIR; refuses an empty file, one whose size says it already has one\n"
    "    and one whose header's place is undecided. It changes no FILE and\n"
    "    replaces no file that is already there\n";

namespace {

// Does the work of both commands, which differ only in the tool function passed as `change` and in
// the extension of the new file. Both functions take the input path and the output path, in that
// order.
int Run(Arguments arguments, CopierToolResult (*change)(const std::string&, const std::string&),
        const std::string& extension) {
    std::optional<std::string> folder;
    static constexpr Option kOptions[] = {Valued("-o")};
    // Only -o is in kOptions, so the option's name is not looked at. The value is copied into
    // `folder`, and a second -o replaces the first. Without -o, `folder` stays empty, which stands
    // for a place beside each file.
    const auto take = [&folder](std::string_view, std::string_view value) {
        folder = value;
        return std::optional<std::string>();
    };
    std::string complaint;
    const std::optional<std::vector<std::string>> files =
        ReadOperands(arguments, kOptions, take, "FILE", complaint);
    if (!files)
        return BadArguments(complaint);
    return ForEachFile(*files, [&](const std::string& file) -> std::optional<std::string> {
        const std::string output = CopierToolOutputPath(file, folder, extension);
        const CopierToolResult result = change(file, output);
        // Anything but Written counts as a failure of this file. The message names result.path,
        // which the tool sets, and ForEachFile then goes on to the next file.
        if (result.kind != CopierToolResult::Kind::Written)
            return FileReason(result.path, result.reason);
        Print("wrote " + output + (result.note.empty() ? "" : " (" + result.note + ")") + "\n");
        return std::nullopt;
    });
}

} // namespace

int RunStripHeader(Arguments arguments) {
    return Run(arguments, StripCopierHeader, "sfc");
}

int RunAddHeader(Arguments arguments) {
    return Run(arguments, AddCopierHeader, "smc");
}

} // namespace cartolux::rom
