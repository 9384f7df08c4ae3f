#include "organize/SetSurvey.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace cartolux {

std::vector<VerifyTarget> SetSurvey::targets() const {
    std::vector<VerifyTarget> all = inputs.targets;
    all.insert(all.end(), inSet.targets.begin(), inSet.targets.end());
    return all;
}

SetSurvey SurveySet(const DatIndex& dats, const SetOptions& options,
                    const std::vector<std::string>& inputs, bool recursive) {
    std::vector<std::string> leftOut{options.output};
    if (options.cleanInto)
        leftOut.push_back(*options.cleanInto);
    SetSurvey survey{ExpandSetInputs(inputs, recursive, leftOut), {}};
    std::set<std::string> walked; // DATs of one name share their folder
    for (const DatFile& dat : dats.dats()) {
        const std::string folder = DatFolder(options.output, dat);
        if (folder.empty() || !walked.insert(folder).second)
            continue;
        FoundFiles found = WalkSetFolder(folder);
        std::ranges::move(found.targets, std::back_inserter(survey.inSet.targets));
        std::ranges::move(found.files, std::back_inserter(survey.inSet.files));
        std::ranges::move(found.problems, std::back_inserter(survey.inSet.problems));
    }
    return survey;
}

SetReading ReadingOf(SetSurvey survey, std::vector<VerifyOutcome> outcomes) {
    const auto split =
        outcomes.begin() +
        static_cast<std::ptrdiff_t>(std::min(outcomes.size(), survey.inputs.targets.size()));
    return {std::move(survey.inputs.targets),
            {outcomes.begin(), split},
            std::move(survey.inSet.targets),
            {split, outcomes.end()},
            std::move(survey.inSet.files)};
}

} // namespace cartolux
