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

} // namespace cartolux::rom
