/*
 * Picks at most one game from each clone group of each DAT and records the picks as flags. The
 * tags in a game's name are ranked against the preferences, and Better compares two candidates one
 * criterion at a time, the next counting only on a tie. The flags stand in the order of the DATs
 * and of their games, which is how GameChoice::keeps looks them up.
 */
#include "dat/GameChoice.h"

#include "dat/CloneGroups.h"
#include "dat/NameTags.h"

#include <algorithm>
#include <optional>

namespace cartolux {

namespace {

// Where the best of `have` stands in `preferred`; past its end for none, and 0 for everyone
// when nothing is preferred.
std::size_t RankOf(const std::vector<std::string>& have, const std::vector<std::string>& preferred,
                   bool world) {
    if (preferred.empty() || world)
        return 0;
    std::size_t best = preferred.size();
    for (const std::string& one : have) {
        const auto at = std::ranges::find(preferred, one);
        // A value not in the list is found at its end, which never lowers the rank. With USA,
        // Europe preferred, a game of Japan, Europe ranks min(2, 1) = 1.
        best = std::min(best, static_cast<std::size_t>(at - preferred.begin()));
    }
    return best;
}

struct Candidate {
    // An index into the games of the DAT being read, not across DATs.
    std::size_t game = 0;
    NameTags tags;
    bool parent = false;
};

std::size_t RegionRank(const NameTags& tags, const GamePreferences& preferences) {
    // World ranks 0, level with the region preferred most, so a World game and a USA one go on to
    // the language.
    const bool world = std::ranges::find(tags.regions, "World") != tags.regions.end();
    return RankOf(tags.regions, preferences.regions, world);
}

// Region, language, revision, release, parent, then the DAT's order.
bool Better(const Candidate& a, const Candidate& b, const GamePreferences& preferences) {
    const std::size_t regionA = RegionRank(a.tags, preferences);
    const std::size_t regionB = RegionRank(b.tags, preferences);
    if (regionA != regionB)
        return regionA < regionB;
    const std::size_t languageA = RankOf(a.tags.languages, preferences.languages, false);
    const std::size_t languageB = RankOf(b.tags.languages, preferences.languages, false);
    if (languageA != languageB)
        return languageA < languageB;
    // Revisions compare number by number: 1.10 beats 1.9, and a name without one loses to any.
    // This comes before the prerelease test, so a Beta of Rev 1 beats a release with no revision.
    if (a.tags.revision != b.tags.revision)
        return a.tags.revision > b.tags.revision;
    if (a.tags.prerelease != b.tags.prerelease)
        return !a.tags.prerelease;
    if (a.parent != b.parent)
        return a.parent;
    // Indexes in a DAT differ, so two different games never tie and the order within a group
    // doesn't matter.
    return a.game < b.game;
}

} // namespace

GameChoice ChooseOneGameOneRom(std::span<const DatFile> dats, const GamePreferences& preferences) {
    std::vector<std::vector<bool>> kept;
    for (const DatFile& dat : dats) {
        std::vector<bool>& keep = kept.emplace_back(dat.games().size(), false);
        for (const std::vector<std::size_t>& group : CloneGroups(dat)) {
            std::optional<Candidate> best;
            for (const std::size_t g : group) {
                Candidate candidate{g, ReadNameTags(dat.games()[g].name()),
                                    dat.games()[g].cloneOf().empty()};
                // Skipped before the comparison, so a prerelease can't push out a release; a group
                // of prereleases alone leaves `best` empty and sets no flag.
                if (preferences.noPrerelease && candidate.tags.prerelease)
                    continue;
                if (!best || Better(candidate, *best, preferences))
                    best = std::move(candidate);
            }
            if (best)
                keep[best->game] = true;
        }
    }
    return GameChoice(std::move(kept));
}

} // namespace cartolux
