#pragma once

#include <span>
#include <string_view>

namespace cartolux::rom {

inline constexpr int kDone = 0;
inline constexpr int kFailed = 1; // a file could not be read or was refused
inline constexpr int kBadArguments = 2;

// The arguments after the command's name.
using Arguments = std::span<char* const>;

struct Command {
    std::string_view name;
    std::string_view usage; // the lines `cartolux-rom --help` shows for it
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

} // namespace cartolux::rom
