#include "ChoiceOptions.h"

#include "dat/DatIndex.h"

namespace cartolux::rom {

namespace {

// "USA, Europe" gives USA and Europe; empty parts are dropped.
std::vector<std::string> ListOf(std::string_view value) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= value.size();) {
        const std::size_t comma = std::min(value.find(',', start), value.size());
        std::string_view part = value.substr(start, comma - start);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        if (!part.empty())
            parts.emplace_back(part);
        start = comma + 1;
    }
    return parts;
}

} // namespace

bool TakeChoiceOption(std::string_view option, std::string_view value, ChoiceOptions& into) {
    if (option == "--1g1r") {
        into.oneGameOneRom = true;
    } else if (option == "--prefer-region") {
        into.preferences.regions = ListOf(value);
        into.preferred = true;
    } else if (option == "--prefer-language") {
        into.preferences.languages = ListOf(value);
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
