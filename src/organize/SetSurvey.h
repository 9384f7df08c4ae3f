#pragma once

#include "dat/DatIndex.h"
#include "organize/SetOptions.h"
#include "organize/SetPlan.h"
#include "verify/DumpTargets.h"

#include <atomic>
#include <string>
#include <vector>

namespace cartolux {

// What a set is made from and what it holds, found without reading a file: the inputs, and
// what is below each DAT's folder in OUT.
struct SetSurvey {
    DumpTargets inputs;
    DumpTargets inSet;
    std::vector<std::string> setFiles; // every file below the DATs' folders, read or not

    // Every file and entry to read, the inputs' first.
    [[nodiscard]] std::vector<VerifyTarget> targets() const;
};

// The inputs walked as every other command walks its paths, every file whatever its name (with
// `recursive`, their subfolders too), the set itself and the backup left out of them, and links
// among a folder's files passed by, as a move or a hard link would act on the link. The DATs'
// folders of OUT are walked whole, links to files among them (a set of symbolic links), and the
// temporaries an earlier run of ours left there when it was killed are removed on the way.
[[nodiscard]] SetSurvey SurveySet(const DatIndex& dats, const SetOptions& options,
                                  const std::vector<std::string>& inputs, bool recursive,
                                  const std::atomic<bool>* cancel = nullptr);

// The survey with what reading its targets gave, in their order.
[[nodiscard]] SetReading ReadingOf(SetSurvey survey, std::vector<VerifyOutcome> outcomes);

} // namespace cartolux
