#include "edit/RenameRun.h"

#include "common/FileIdentity.h"
#include "common/FileKey.h"
#include "common/RenameNoReplace.h"
#include "edit/ChangeRun.h"
#include "verify/VerifyCache.h"
#include "verify/VerifyFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace cartolux {

namespace {

// So many files are kept in the journal in one transaction, and settled in another.
constexpr std::size_t kBatchSize = 512;

// A file of a batch: its step, its key before the rename, and where its parts are among the
// batch's run steps (the file's, then its companions').
struct BatchFile {
    std::size_t step = 0;
    FileKey key;
    std::size_t firstPart = 0;
    std::vector<std::size_t> companions; // of the step's companions, those planned
};

void Refuse(RenameStep& step, const std::string& reason) {
    step.action = RenameStep::Action::Refused;
    step.reason = "cannot rename: " + reason;
}

bool IsCancelled(const RenameRunOptions& options) {
    return options.cancelled && options.cancelled();
}

// The journal's steps of one batch: each file's rename, and its companions' with it.
std::vector<RunStep> PlanBatch(std::vector<RenameStep>& steps, std::span<const std::size_t> batch,
                               std::vector<BatchFile>& files) {
    std::vector<RunStep> parts;
    for (const std::size_t index : batch) {
        RenameStep& step = steps[index];
        struct stat status {};
        if (::lstat(step.path.c_str(), &status) != 0) {
            Refuse(step, std::strerror(errno));
            continue;
        }
        // Only the file that was read, never one put in its place since.
        if (!S_ISREG(status.st_mode) || status.st_ino != step.inode) {
            Refuse(step, std::strerror(ESTALE));
            continue;
        }
        BatchFile file{index, KeyOf(status), parts.size(), {}};
        parts.push_back(
            {ChangeKind::Moved, step.path, step.newPath, IdentityOf(status), {}, false});
        for (std::size_t c = 0; c < step.companions.size(); ++c) {
            Companion& companion = step.companions[c];
            if (::lstat(companion.path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
                companion.problem = "it is gone";
                continue;
            }
            file.companions.push_back(c);
            parts.push_back({ChangeKind::Moved,
                             companion.path,
                             companion.newPath,
                             IdentityOf(status),
                             {},
                             true});
        }
        files.push_back(std::move(file));
    }
    return parts;
}

std::string CompanionProblem(int error, const Companion& companion) {
    return error == EEXIST ? companion.newPath + " is taken" : std::strerror(error);
}

} // namespace

std::optional<std::string> RenameJournaled(std::vector<RenameStep>& steps,
                                           const RenameRunOptions& options) {
    std::vector<std::size_t> renames;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].action == RenameStep::Action::Rename)
            renames.push_back(i);
    if (renames.empty())
        return std::nullopt;
    ChangeRun run(RunUndo::ChangeByChange);
    CachePaths cachePaths;
    std::size_t done = 0;
    for (std::size_t begin = 0; begin < renames.size(); begin += kBatchSize) {
        // A batch is not even kept once the run is cancelled.
        if (IsCancelled(options)) {
            for (std::size_t i = begin; i < renames.size(); ++i)
                Refuse(steps[renames[i]], std::strerror(ECANCELED));
            break;
        }
        const std::span<const std::size_t> batch =
            std::span(renames).subspan(begin, std::min(kBatchSize, renames.size() - begin));
        std::vector<BatchFile> files;
        const std::vector<RunStep> parts = PlanBatch(steps, batch, files);
        const std::optional<std::vector<std::int64_t>> ids = run.plan(parts);
        if (!ids) {
            for (std::size_t i = begin; i < renames.size(); ++i)
                if (steps[renames[i]].action == RenameStep::Action::Rename)
                    Refuse(steps[renames[i]], *run.problem());
            return run.problem();
        }
        std::vector<std::int64_t> made;
        std::vector<std::int64_t> notMade;
        std::vector<CacheCarry> carried;
        for (const BatchFile& file : files) {
            RenameStep& step = steps[file.step];
            if (options.progress)
                options.progress(done++, renames.size());
            std::size_t part = file.firstPart;
            const bool cancelled = IsCancelled(options);
            if (const int error =
                    cancelled ? ECANCELED : RenameNoReplace(step.path, step.newPath)) {
                Refuse(step, std::strerror(error));
                for (std::size_t k = 0; k <= file.companions.size(); ++k)
                    notMade.push_back((*ids)[part + k]);
                continue;
            }
            made.push_back((*ids)[part]);
            if (const std::optional<FileKey> key = QueryFileKey(step.newPath))
                carried.push_back(
                    {cachePaths.of(step.path), file.key, cachePaths.of(step.newPath), *key});
            for (const std::size_t c : file.companions) {
                Companion& companion = step.companions[c];
                const int error = RenameNoReplace(companion.path, companion.newPath);
                (error == 0 ? made : notMade).push_back((*ids)[++part]);
                if (error != 0)
                    companion.problem = CompanionProblem(error, companion);
            }
        }
        run.settle(made, notMade);
        if (options.cache)
            options.cache->carry(carried);
    }
    return std::nullopt;
}

} // namespace cartolux
