#pragma once

#include "dat/DatIndex.h"
#include "organize/SetInputs.h"
#include "organize/SetOptions.h"
#include "organize/SetPlan.h"

#include <string>
#include <vector>

namespace cartolux {

// What a set is made from and what it holds, found without reading a file: the inputs, and
// what is below each DAT's folder in OUT.
struct SetSurvey {
    FoundFiles inputs;
    FoundFiles inSet;

    // Every file and entry to read, the inputs' first.
    [[nodiscard]] std::vector<VerifyTarget> targets() const;
};

// The inputs walked (with `recursive`, their subfolders), the set itself and the backup left
// out of them, and the DATs' folders of OUT walked whole.
[[nodiscard]] SetSurvey SurveySet(const DatIndex& dats, const SetOptions& options,
                                  const std::vector<std::string>& inputs, bool recursive);

// The survey with what reading its targets gave, in their order.
[[nodiscard]] SetReading ReadingOf(SetSurvey survey, std::vector<VerifyOutcome> outcomes);

} // namespace cartolux
