// cartolux-rom strip-header and add-header: a file's data without or with a copier header,
// always as a new file beside it or in a folder of the user's.
#include "Commands.h"
#include "verify/CopierHeaderTools.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace cartolux::rom {

const std::string_view kStripHeaderUsage =
    "strip-header [-o DIR] FILE...\n"
    "    writes NAME.sfc, the data of each FILE without its 512-byte copier header,\n"
    "    beside it or into DIR; refuses a file whose size says it has none\n";

const std::string_view kAddHeaderUsage =
    "add-header [-o DIR] FILE...\n"
    "    writes NAME.smc, a copier header and the data of each FILE, beside it or\n"
    "    into DIR; refuses a file whose size says it already has one. Neither\n"
    "    command changes a FILE or replaces a file that is already there\n";

namespace {

struct HeaderArguments {
    std::optional<std::string> folder;
    std::vector<std::string> files;
};

std::optional<HeaderArguments> Parse(Arguments arguments, std::string& complaint) {
    HeaderArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const bool option = !optionsEnded && argument.size() > 1 && argument.front() == '-';
        if (option && argument == "--") {
            optionsEnded = true;
        } else if (option && argument == "-o") {
            if (i + 1 == arguments.size()) {
                complaint = "-o needs a folder";
                return std::nullopt;
            }
            parsed.folder = arguments[++i];
        } else if (option) {
            complaint = "unknown option " + std::string(argument);
            return std::nullopt;
        } else {
            parsed.files.emplace_back(argument);
        }
    }
    if (parsed.files.empty()) {
        complaint = "no FILE given";
        return std::nullopt;
    }
    return parsed;
}

int Run(Arguments arguments, std::string_view usage,
        CopierToolResult (*change)(const std::string&, const std::string&),
        const std::string& extension) {
    std::string complaint;
    const std::optional<HeaderArguments> parsed = Parse(arguments, complaint);
    if (!parsed)
        return BadArguments(complaint, usage);
    int status = kDone;
    for (const std::string& file : parsed->files) {
        const std::string output = CopierToolOutputPath(file, parsed->folder, extension);
        const CopierToolResult result = change(file, output);
        if (result.kind == CopierToolResult::Kind::Written) {
            std::printf("wrote %s\n", output.c_str());
        } else {
            Complain(result.message);
            status = kFailed;
        }
    }
    return status;
}

} // namespace

int RunStripHeader(Arguments arguments) {
    return Run(arguments, kStripHeaderUsage, StripCopierHeader, "sfc");
}

int RunAddHeader(Arguments arguments) {
    return Run(arguments, kAddHeaderUsage, AddCopierHeader, "smc");
}

} // namespace cartolux::rom
