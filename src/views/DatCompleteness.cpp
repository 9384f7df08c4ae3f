/*
 * Counts, from a report's lines, how many games of each DAT are whole, and words the result.
 * CompletenessOf first folds the rom lines into one verdict per game, then adds the verdicts up
 * per DAT; the percentage and the text work on those sums alone.
 */
#include "views/DatCompleteness.h"

#include "common/SummaryText.h"

#include <algorithm>
#include <map>
#include <utility>

namespace cartolux {

std::vector<DatCompleteness> CompletenessOf(const CollectionReport& report, std::size_t datCount) {
    // Whether each game of each DAT is whole so far, by (DAT, game).
    std::map<std::pair<std::size_t, std::size_t>, bool> whole;
    for (const CollectionLine& line : report.lines) {
        // A rom no one has dumped is no part of what a set can have.
        if (!line.entry || line.status == CollectionStatus::NoDump)
            continue;
        // A game starts as whole at its first line; later lines find the same element, and one
        // missing rom makes it false for good.
        const auto [game, added] = whole.try_emplace({line.entry->dat, line.entry->game}, true);
        game->second = game->second && line.status != CollectionStatus::Missing;
    }
    std::vector<DatCompleteness> completeness(datCount);
    for (const auto& [game, isWhole] : whole) {
        if (game.first >= datCount)
            continue;
        ++completeness[game.first].games;
        completeness[game.first].complete += isWhole ? 1 : 0;
    }
    return completeness;
}

int CompletePercent(const DatCompleteness& completeness) {
    if (completeness.games == 0)
        return 0;
    // Half the divisor is added to round: 1,477 of 1,802 gives (147700 + 901) / 1802 = 82.
    const auto rounded = static_cast<int>((completeness.complete * 100 + completeness.games / 2) /
                                          completeness.games);
    if (completeness.complete == completeness.games)
        return 100;
    // Of 1,000 games, 1 complete rounds to 0 and is raised to 1; 999 round to 100 and are lowered
    // to 99.
    return std::clamp(rounded, completeness.complete > 0 ? 1 : 0, 99);
}

std::string CompletenessText(const DatCompleteness& completeness) {
    if (completeness.games == 0)
        return "no games";
    return CountText(completeness.complete) + " of " + CountText(completeness.games) +
           (completeness.games == 1 ? " game, " : " games, ") +
           std::to_string(CompletePercent(completeness)) + " %";
}

} // namespace cartolux
