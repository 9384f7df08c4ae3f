/*
 * Finds what a set could be made from and what it already holds, and later joins that with what
 * reading gave. SurveySet makes two walks, one over the inputs and one over the DATs' folders in
 * OUT, and keeps them apart. targets() joins both into one list for the reader, and ReadingOf cuts
 * the reader's outcomes in two again by the number of input targets, so the order of that list
 * must not change in between.
 */
#include "organize/SetSurvey.h"

#include "common/FileExists.h"
#include "common/OwnTemporaries.h"
#include "common/RomPatterns.h"

#include <algorithm>
#include <memory>

namespace cartolux {

namespace {

// The files the walk took, each once, and the archives it could not look into.
std::vector<std::string> FilesOf(const DumpTargets& found) {
    std::vector<std::string> files;
    for (const VerifyTarget& target : found.targets) {
        // Only the last path is compared, which is enough when the entries of an archive follow
        // one another: a.zip, a.zip, b.bin gives a.zip, b.bin.
        if (files.empty() || files.back() != target.path)
            files.push_back(target.path);
    }
    // An archive that could not be opened gave no target, yet it is a file in the set. A folder
    // that merely has an archive's name is not.
    for (const TargetProblem& problem : found.problems) {
        if (IsArchiveName(problem.path) && !IsFolder(problem.path))
            files.push_back(problem.path);
    }
    return files;
}

} // namespace

std::vector<VerifyTarget> SetSurvey::targets() const {
    std::vector<VerifyTarget> all = inputs.targets;
    all.insert(all.end(), inSet.targets.begin(), inSet.targets.end());
    return all;
}

SetSurvey SurveySet(const DatIndex& dats, const SetOptions& options,
                    const std::vector<std::string>& inputs, bool recursive,
                    const std::atomic<bool>* cancel) {
    // With OUT inside an input folder, the set's own files would otherwise be taken for inputs
    // too.
    std::vector<std::string> leftOut{options.output};
    if (options.cleanInto)
        leftOut.push_back(*options.cleanInto);
    SetSurvey survey;
    survey.inputs = CollectDumpTargets(inputs, {.recursive = recursive,
                                                .files = FileChoice::EveryFile,
                                                .cancel = cancel,
                                                .leftOut = std::move(leftOut),
                                                .links = false});
    std::vector<std::string> folders; // DATs of one name share their folder
    for (const DatFile& dat : dats.dats()) {
        // A folder not made yet, as on a first run, is passed over here rather than walked.
        const std::string folder = DatFolder(options.output, dat);
        if (!folder.empty() && std::ranges::find(folders, folder) == folders.end() &&
            IsFolder(folder))
            folders.push_back(folder);
    }
    survey.inSet = CollectDumpTargets(folders, {.recursive = true,
                                                .files = FileChoice::EveryFile,
                                                .cancel = cancel,
                                                .entering = SweepOwnTemporaries});
    survey.setFiles = FilesOf(survey.inSet);
    return survey;
}

SetReading ReadingOf(SetSurvey survey, std::vector<VerifyOutcome> outcomes) {
    // Fewer outcomes than targets are allowed. Of 3 input and 2 set targets, 5 outcomes split into
    // 3 and 2, while 2 outcomes all go to the inputs and none to the set. The split is worked out
    // before the targets are moved away, as it needs their count.
    const auto split =
        outcomes.begin() +
        static_cast<std::ptrdiff_t>(std::min(outcomes.size(), survey.inputs.targets.size()));
    return {std::move(survey.inputs.targets),
            {outcomes.begin(), split},
            std::move(survey.inSet.targets),
            {split, outcomes.end()},
            std::move(survey.setFiles)};
}

} // namespace cartolux
