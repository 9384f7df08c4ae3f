#pragma once

#include "dat/DatIndex.h"
#include "dat/GameChoice.h"

#include <optional>
#include <string>
#include <string_view>

namespace cartolux::rom {

// --1g1r with its preferences, as organize and report take them.
struct ChoiceOptions {
    bool oneGameOneRom = false;
    GamePreferences preferences;
    bool preferred = false; // a preference was given
};

// Takes the option into `into` when it is one of --1g1r, --prefer-region, --prefer-language
// and --no-prerelease; false for any other.
[[nodiscard]] bool TakeChoiceOption(std::string_view option, std::string_view value,
                                    ChoiceOptions& into);

// The complaint when preferences come without --1g1r, or nothing.
[[nodiscard]] std::optional<std::string> ChoiceComplaint(const ChoiceOptions& options);

// The games to keep of the DATs: every one, or one of each group with --1g1r.
[[nodiscard]] GameChoice ChoiceOf(const ChoiceOptions& options, const DatIndex& dats);

// The lines of the options in a command's usage.
inline constexpr std::string_view kChoiceUsage =
    "    --1g1r keeps one game of each parent/clone group (cloneof, else names that\n"
    "    agree without their tags): the first region of --prefer-region R,... (World\n"
    "    counts for each), then of --prefer-language L,..., the latest revision,\n"
    "    a release over a prerelease; --no-prerelease drops Beta, Proto, Demo and\n"
    "    Sample\n";

} // namespace cartolux::rom
