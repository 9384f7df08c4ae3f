#pragma once

#include "cli/CommandLine.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cartolux::rom {

using cli::kBadArguments;
using cli::kDone;
using cli::kFailed;

// The arguments after the command's name.
using cli::Arguments;

// One of the actions of a command that has several ("patch apply"), with its usage.
struct Action {
    std::string_view name;
    std::string_view usage; // "patch apply ...", its lines in the help
};

struct Command {
    std::string_view name;
    // Its lines in `cartolux-rom --help` and `cartolux-rom NAME --help`; or, for a command of
    // several actions, the usage of each.
    std::variant<std::string_view, std::span<const Action>> usage;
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
int RunDir2Dat(Arguments arguments);
extern const std::string_view kDir2DatUsage;
int RunPatch(Arguments arguments);
extern const std::array<Action, 2> kPatchActions;
int RunOrganize(Arguments arguments);
extern const std::string_view kOrganizeUsage;

} // namespace cartolux::rom
