/*
 * Reads what a game's name says in parentheses: regions, languages, revision and prerelease.
 * SplitTags parts the title from the tags, then ReadNameTags tries each tag against one kind after
 * another, and the first that fits takes it. Languages left unsaid are filled in from the regions
 * at the end. The pieces are views into the name given until they are copied into the result.
 */
#include "dat/NameTags.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

namespace cartolux {

namespace {

struct Region {
    std::string_view name;
    std::string_view language; // empty where it speaks many
};

// The regions of the naming, with the language their games are in when no tag says.
constexpr std::array<Region, 36> kRegions{{
    {"World", "En"},   {"USA", "En"},         {"Europe", ""},
    {"Japan", "Ja"},   {"Asia", ""},          {"Australia", "En"},
    {"Brazil", "Pt"},  {"Canada", "En"},      {"China", "Zh"},
    {"Denmark", "Da"}, {"Finland", "Fi"},     {"France", "Fr"},
    {"Germany", "De"}, {"Greece", "El"},      {"Hong Kong", "Zh"},
    {"India", ""},     {"Ireland", "En"},     {"Israel", "He"},
    {"Italy", "It"},   {"Korea", "Ko"},       {"Latin America", "Es"},
    {"Mexico", "Es"},  {"Netherlands", "Nl"}, {"New Zealand", "En"},
    {"Norway", "No"},  {"Poland", "Pl"},      {"Portugal", "Pt"},
    {"Russia", "Ru"},  {"Scandinavia", ""},   {"South Africa", "En"},
    {"Spain", "Es"},   {"Sweden", "Sv"},      {"Switzerland", ""},
    {"Taiwan", "Zh"},  {"UK", "En"},          {"Unknown", ""},
}};

// Matches the whole name, capitals included. The pointer leads into the constant table, so it
// stays valid; nullptr means no region, which lets ReadNameTags use this as a yes-or-no test.
const Region* RegionNamed(std::string_view name) {
    const auto at = std::ranges::find(kRegions, name, &Region::name);
    return at == kRegions.end() ? nullptr : &*at;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The parts of a tag between its commas, trimmed.
std::vector<std::string_view> PartsOf(std::string_view tag) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t comma = tag.find(',', start);
        // With no comma left, the count is large enough for substr to stop at the end of the tag.
        // Even an empty tag gives one empty part, so the all_of tests in ReadNameTags never pass
        // on an empty list.
        parts.push_back(Trimmed(tag.substr(start, comma - start)));
        if (comma == std::string_view::npos)
            return parts;
        start = comma + 1;
    }
}

// "En", "Zh-Hant", "Pt-BR": a capital, a small letter, and perhaps a variant after a dash.
bool IsLanguage(std::string_view part) {
    // The casts keep bytes above 0x7F, as in UTF-8 text, from reaching the character tests as
    // negative numbers, which those don't allow.
    if (part.size() < 2 || !std::isupper(static_cast<unsigned char>(part[0])) ||
        !std::islower(static_cast<unsigned char>(part[1])))
        return false;
    // part[2] is read only when the size isn't 2, so it exists. "Eng" and "En-" both fail.
    return part.size() == 2 ||
           (part[2] == '-' && part.size() > 3 && std::ranges::all_of(part.substr(3), [](char c) {
                return std::isalpha(static_cast<unsigned char>(c)) != 0;
            }));
}

// "1.1", "2", "A": numbers apart at the dots; a letter counts as its place in the alphabet, as
// the older names number their revisions.
std::optional<std::vector<unsigned>> VersionOf(std::string_view text) {
    // "A" gives 1 and "C" gives 3, so Rev B ranks level with Rev 2.
    if (text.size() == 1 && std::isupper(static_cast<unsigned char>(text[0])))
        return std::vector<unsigned>{static_cast<unsigned>(text[0] - 'A' + 1)};
    std::vector<unsigned> numbers;
    unsigned number = 0;
    bool digits = false;
    for (const char c : text) {
        // A dot needs a digit before it, so ".1" and "1..2" are refused; "1.10" gives 1 and 10,
        // not a decimal fraction.
        if (c == '.' && digits) {
            numbers.push_back(number);
            number = 0;
            digits = false;
        } else if (std::isdigit(static_cast<unsigned char>(c)) && number < 100000) {
            // The bound tested before this step keeps the result at 999999 or less, so it can't
            // overflow; a longer number makes the whole version unreadable.
            number = number * 10 + static_cast<unsigned>(c - '0');
            digits = true;
        } else {
            return std::nullopt;
        }
    }
    // Refuses an empty text and one that ends in a dot, such as "1.".
    if (!digits)
        return std::nullopt;
    numbers.push_back(number);
    return numbers;
}

bool IsPrerelease(std::string_view tag) {
    for (const std::string_view word : {"Beta", "Proto", "Demo", "Sample"}) {
        // Takes "Beta" and "Beta 2" but not "Betamax": after the word there must be a blank and
        // something more.
        if (tag == word ||
            (tag.starts_with(word) && tag.size() > word.size() + 1 && tag[word.size()] == ' '))
            return true;
    }
    return false;
}

// Each tag's text between its parentheses, and the name's text outside them.
std::pair<std::string, std::vector<std::string_view>> SplitTags(std::string_view name) {
    std::string title;
    std::vector<std::string_view> tags;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t open = name.find('(', at);
        // Looks for a closing parenthesis only after an open one. If either is missing, the rest
        // of the name, parenthesis included, belongs to the title. A tag ends at the first closing
        // one, so nesting isn't followed.
        const std::size_t close = open == std::string_view::npos ? open : name.find(')', open + 1);
        if (close == std::string_view::npos) {
            title += name.substr(at);
            break;
        }
        title += name.substr(at, open - at);
        tags.push_back(name.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    // Blanks where a tag was are one blank, and none at the ends.
    std::string tidy;
    // "Game (USA) Disc" leaves two blanks side by side once the tag is out, and becomes "Game
    // Disc". Runs of blanks that were in the name already shrink too.
    for (const char c : title) {
        if (c != ' ' || (!tidy.empty() && tidy.back() != ' '))
            tidy += c;
    }
    while (!tidy.empty() && tidy.back() == ' ')
        tidy.pop_back();
    return {std::move(tidy), std::move(tags)};
}

} // namespace

std::vector<std::string> RegionLanguages(std::string_view region) {
    const Region* known = RegionNamed(region);
    if (!known || known->language.empty())
        return {};
    // At most one language comes back; a region that speaks many gives none, the same as an
    // unknown one.
    return {std::string(known->language)};
}

std::string UntaggedTitle(std::string_view name) {
    return SplitTags(name).first;
}

// "Game (Japan, USA) (Rev A) (Beta)" gives the title "Game", regions Japan and USA, revision 1, a
// prerelease, and the languages Ja and En.
NameTags ReadNameTags(std::string_view name) {
    auto [title, tags] = SplitTags(name);
    NameTags read{std::move(title), {}, {}, {}, false};
    bool languagesTagged = false;
    for (const std::string_view tag : tags) {
        const std::vector<std::string_view> parts = PartsOf(tag);
        // Every part must be a region, and only the first such tag counts; a later one fits no
        // other kind and is ignored.
        if (read.regions.empty() && std::ranges::all_of(parts, RegionNamed)) {
            read.regions.assign(parts.begin(), parts.end());
        } else if (!languagesTagged && std::ranges::all_of(parts, IsLanguage)) {
            read.languages.assign(parts.begin(), parts.end());
            languagesTagged = true;
        } else if (tag.starts_with("Rev ")) {
            // A Rev tag replaces a revision read earlier, while a "v" tag counts only when there
            // is none yet: "(v1.2) (Rev 1)" and "(Rev 1) (v1.2)" both give 1. An unreadable
            // version leaves what was there.
            read.revision = VersionOf(tag.substr(4)).value_or(read.revision);
        } else if (tag.size() > 1 && tag[0] == 'v' && read.revision.empty()) {
            read.revision = VersionOf(tag.substr(1)).value_or(read.revision);
        } else if (IsPrerelease(tag)) {
            read.prerelease = true;
        }
    }
    // Waits until all tags are read, since a language tag may follow the regions and then
    // overrides what they imply.
    if (!languagesTagged) {
        for (const std::string& region : read.regions) {
            for (std::string& language : RegionLanguages(region)) {
                // USA and Australia both give En, which is listed once, at the place of the first
                // region that brings it.
                if (std::ranges::find(read.languages, language) == read.languages.end())
                    read.languages.push_back(std::move(language));
            }
        }
    }
    return read;
}

} // namespace cartolux
