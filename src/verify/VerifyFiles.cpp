#include "verify/VerifyFiles.h"

#include "verify/ArchivedDumpCheck.h"
#include "verify/VerifyCache.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <thread>

namespace cartolux {

namespace {

constexpr unsigned kMostThreads = 8;

// Shares out the files not found in the cache and counts what is done.
class Batch final {
public:
    Batch(const std::vector<VerifyTarget>& targets, std::vector<VerifyOutcome>& outcomes,
          std::vector<std::size_t> unread, const VerifyRun& run)
        : targets_(targets)
        , outcomes_(outcomes)
        , unread_(std::move(unread))
        , run_(run)
        , done_(outcomes.size() - unread_.size()) {}

    void work() {
        for (;;) {
            const std::size_t next = next_.fetch_add(1);
            if (next >= unread_.size())
                return;
            const VerifyTarget& target = targets_[unread_[next]];
            VerifyOutcome& outcome = outcomes_[unread_[next]];
            if (run_.cancel && run_.cancel->load()) {
                outcome.error = ECANCELED;
                continue;
            }
            outcome.check = target.entry
                                ? CheckArchivedDump(target.path, *target.entry, outcome.error)
                                : CheckDumpFile(target.path, outcome.error);
            report();
        }
    }

private:
    void report() {
        const std::lock_guard lock(progressMutex_);
        ++done_;
        if (run_.progress)
            run_.progress(done_, outcomes_.size());
    }

    const std::vector<VerifyTarget>& targets_;
    std::vector<VerifyOutcome>& outcomes_;
    const std::vector<std::size_t> unread_;
    const VerifyRun& run_;
    std::atomic<std::size_t> next_ = 0;
    std::mutex progressMutex_;
    std::size_t done_;
};

} // namespace

unsigned DefaultVerifyThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
}

std::string TargetPath(const VerifyTarget& target) {
    return target.entry ? target.path + "/" + target.entry->name : target.path;
}

std::string CachePath(const std::string& path) {
    std::error_code noCurrentFolder;
    const std::filesystem::path absolute = std::filesystem::absolute(path, noCurrentFolder);
    return noCurrentFolder ? path : absolute.string();
}

std::vector<VerifyOutcome> VerifyFiles(const std::vector<std::string>& paths,
                                       const VerifyRun& run) {
    std::vector<VerifyTarget> targets;
    for (const std::string& path : paths)
        targets.push_back({path, std::nullopt});
    return VerifyFiles(targets, run);
}

std::vector<VerifyOutcome> VerifyFiles(const std::vector<VerifyTarget>& targets,
                                       const VerifyRun& run) {
    const std::size_t count = targets.size();
    std::vector<VerifyOutcome> outcomes(count);
    std::vector<std::size_t> unread;
    for (std::size_t i = 0; i < count; ++i) {
        const VerifyTarget& target = targets[i];
        outcomes[i].path = TargetPath(target);
        const std::optional<FileKey> key = run.cache ? QueryFileKey(target.path) : std::nullopt;
        if (key)
            outcomes[i].check = run.cache->find(
                CachePath(outcomes[i].path), target.entry ? EntryKey(*key, *target.entry) : *key);
        if (!outcomes[i].check)
            unread.push_back(i);
    }

    Batch batch(targets, outcomes, unread, run);
    if (run.progress && unread.size() < count)
        run.progress(count - unread.size(), count);
    const unsigned threads =
        std::min<unsigned>(std::max(run.threads, 1u), static_cast<unsigned>(unread.size()));
    std::vector<std::jthread> workers;
    for (unsigned i = 1; i < threads; ++i)
        workers.emplace_back([&batch] { batch.work(); });
    batch.work();
    workers.clear(); // joins

    if (run.cache) {
        std::vector<std::pair<std::string, DumpCheck>> fresh;
        for (const std::size_t i : unread) {
            if (outcomes[i].check)
                fresh.emplace_back(CachePath(outcomes[i].path), *outcomes[i].check);
        }
        run.cache->store(fresh);
    }
    return outcomes;
}

} // namespace cartolux
