#pragma once

#include "dat/DatFile.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace cartolux {

// What one game one ROM prefers, each list best first.
struct GamePreferences {
    std::vector<std::string> regions;   // "USA", "Europe", ...; "World" counts for every region
    std::vector<std::string> languages; // "En", "Fr", ...
    bool noPrerelease = false;          // drop Beta, Proto, Demo and Sample
};

// The games a set keeps: every game, or one game of each parent/clone group.
class GameChoice final {
public:
    // Keeps every game.
    GameChoice() = default;
    explicit GameChoice(std::vector<std::vector<bool>> kept)
        : kept_(std::move(kept)) {}

    [[nodiscard]] bool keeps(std::size_t dat, std::size_t game) const {
        return kept_.empty() || kept_.at(dat).at(game);
    }

private:
    std::vector<std::vector<bool>> kept_; // per DAT, per game; empty: all of them
};

// One game of each group of CloneGroups: the best by region, then language, then the latest
// revision, then a release over a prerelease, then the parent, then the first in the DAT. With
// `noPrerelease` a prerelease is never kept, so a group of nothing else keeps none. Made from
// the DATs alone: the same DATs and preferences always keep the same games.
[[nodiscard]] GameChoice ChooseOneGameOneRom(std::span<const DatFile> dats,
                                             const GamePreferences& preferences);

} // namespace cartolux
