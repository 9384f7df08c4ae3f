#pragma once

#include "verify/VerifyFiles.h"

#include <cstddef>
#include <string>
#include <vector>

namespace cartolux {

class DatIndex;

// What a run of verification found, file by file.
struct VerifyTally {
    std::size_t files = 0;   // every file of the run
    std::size_t checked = 0; // read to the end: good or bad checksum
    std::size_t good = 0;    // its internal checksum fits its data
    std::size_t badChecksum = 0;
    std::size_t notInDat = 0;   // checked, and no game of the DATs has it (only with DATs)
    std::size_t unreadable = 0; // could not be read; a file a cancel left is none of these
};

[[nodiscard]] VerifyTally TallyOf(const std::vector<VerifyOutcome>& outcomes, const DatIndex* dats);

// Whether some file that was read is bad: its checksum, or with DATs, in none of them.
[[nodiscard]] bool AnyBad(const VerifyTally& tally);

// "12 files checked: 9 good, 2 bad checksum, 1 not in the DAT, 0 unreadable"; a run that
// cancel ended early begins "Cancelled, 5 of 12 files checked".
[[nodiscard]] std::string VerifySummaryText(const VerifyTally& tally);

} // namespace cartolux
