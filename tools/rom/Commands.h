#pragma once

#include "cli/CommandLine.h"

#include <string_view>

namespace cartolux::rom {

using cli::kBadArguments;
using cli::kDone;
using cli::kFailed;

// The arguments after the command's name.
using cli::Arguments;

struct Command {
    std::string_view name;
    std::string_view usage; // its lines in `cartolux-rom --help`, and `cartolux-rom NAME --help`
    int (*run)(Arguments arguments);
};

// One function and its usage per command, each in a file of its own.
int RunVerify(Arguments arguments);
extern const std::string_view kVerifyUsage;
int RunFixChecksum(Arguments arguments);
extern const std::string_view kFixChecksumUsage;
int RunUndo(Arguments arguments);
extern const std::string_view kUndoUsage;
int RunInfo(Arguments arguments);
extern const std::string_view kInfoUsage;
int RunStripHeader(Arguments arguments);
extern const std::string_view kStripHeaderUsage;
int RunAddHeader(Arguments arguments);
extern const std::string_view kAddHeaderUsage;
int RunReport(Arguments arguments);
extern const std::string_view kReportUsage;
int RunRename(Arguments arguments);
extern const std::string_view kRenameUsage;
int RunPatch(Arguments arguments);
extern const std::string_view kPatchUsage;
int RunOrganize(Arguments arguments);
extern const std::string_view kOrganizeUsage;

} // namespace cartolux::rom
