/*
 * Gathers the options that cut each group of games down to one and turns them into the GameChoice
 * a command works with. TakeChoiceOption fills a ChoiceOptions one option at a time,
 * ChoiceComplaint judges the result once the arguments are read, and ChoiceOf applies it to the
 * DATs, which must be loaded by then.
 */
#include "ChoiceOptions.h"

#include "dat/DatIndex.h"
#include "organize/SetSettings.h"

namespace cartolux::rom {

bool TakeChoiceOption(std::string_view option, std::string_view value, ChoiceOptions& into) {
    if (option == "--1g1r") {
        into.oneGameOneRom = true;
    } else if (option == "--prefer-region") {
        into.preferences.regions = PreferenceList(value);
        into.preferred = true;
    } else if (option == "--prefer-language") {
        into.preferences.languages = PreferenceList(value);
        into.preferred = true;
    } else if (option == "--no-prerelease") {
        into.preferences.noPrerelease = true;
        into.preferred = true;
    } else {
        return false;
    }
    return true;
}

std::optional<std::string> ChoiceComplaint(const ChoiceOptions& options) {
    // Asked of the finished options and not while they are taken, since --prefer-region may stand
    // before --1g1r.
    if (options.preferred && !options.oneGameOneRom)
        return "--prefer-region, --prefer-language and --no-prerelease need --1g1r";
    return std::nullopt;
}

GameChoice ChoiceOf(const ChoiceOptions& options, const DatIndex& dats) {
    if (!options.oneGameOneRom)
        return {};
    return ChooseOneGameOneRom(dats.dats(), options.preferences);
}

} // namespace cartolux::rom
