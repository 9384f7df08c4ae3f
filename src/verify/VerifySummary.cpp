/*
 * Counts the outcomes of a verification run and words the counts as one line. TallyOf makes the
 * tally that AnyBad and VerifySummaryText work from. Good and bad checksum split the checked files
 * between them, while a file missing from the DATs counts a second time, so the counts shown can
 * add up to more than the files.
 */
#include "verify/VerifySummary.h"

#include "common/SummaryText.h"
#include "dat/DatIndex.h"
#include "verify/DatMatches.h"

#include <cerrno>

namespace cartolux {

VerifyTally TallyOf(const std::vector<VerifyOutcome>& outcomes, const DatIndex* dats) {
    VerifyTally tally;
    tally.files = outcomes.size();
    for (const VerifyOutcome& outcome : outcomes) {
        if (!outcome.check) {
            if (outcome.error != ECANCELED)
                ++tally.unreadable;
            continue;
        }
        ++tally.checked;
        ++(outcome.check->checksumOk() ? tally.good : tally.badChecksum);
        if (dats && DatMatchesOf(*dats, *outcome.check).empty())
            ++tally.notInDat;
    }
    return tally;
}

bool AnyBad(const VerifyTally& tally) {
    return tally.badChecksum > 0 || tally.notInDat > 0;
}

std::string VerifySummaryText(const VerifyTally& tally) {
    const SummaryCount counts[] = {{"good", tally.good},
                                   {"bad checksum", tally.badChecksum},
                                   {"not in the DAT", tally.notInDat},
                                   {"unreadable", tally.unreadable}};
    // TallyOf leaves a cancelled file out of both counts, so a shortfall means a cancel: 5 checked
    // and 1 unreadable of 12 leave 6 unread.
    const bool cancelled = tally.checked + tally.unreadable < tally.files;
    const std::string head = cancelled ? "Cancelled, " + CountText(tally.checked) + " of " +
                                             FilesText(tally.files) + " checked"
                                       : FilesText(tally.files) + " checked";
    return SummaryText(head, counts);
}

} // namespace cartolux
