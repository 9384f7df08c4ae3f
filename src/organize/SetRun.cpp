/*
 * Carries out a plan's steps on several threads and gathers their results. Steps that change
 * nothing are settled at once on the calling thread; the others go in batches through runBatch,
 * which records them in the journal, lets the threads share them out, joins the threads and marks
 * what was done. Cancelling leaves steps not yet begun without a result, and a journal that cannot
 * record ends the run.
 */
#include "organize/SetRun.h"

#include "common/UsableCpus.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace cartolux {

namespace {

// Enough steps that one journal transaction costs little against them.
constexpr std::size_t kBatch = 256;
constexpr unsigned kMostThreads = 8;

bool RemovesSource(const SetStep& step) {
    return std::ranges::any_of(step.members,
                               [](const SetMember& member) { return member.removeSource; });
}

bool Changes(const SetStep& step) {
    return step.action != StepAction::Keep && step.action != StepAction::Refuse;
}

class Run {
public:
    Run(const DatIndex& dats, const SetPlan& plan, const SetRunOptions& options)
        : dats_(dats)
        , plan_(plan)
        , options_(options) {
        // One empty slot per step, so the results line up with the plan and a step never begun
        // stays empty.
        result_.results.resize(plan.steps.size());
    }

    SetRunResult run() {
        // Steps that change nothing are done at once; those that read a source another moves
        // come first.
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < plan_.steps.size(); ++i) {
            if (!Changes(plan_.steps[i]))
                result_.results[i] = DoSetStep(dats_, plan_.steps[i]);
            else if (!RemovesSource(plan_.steps[i]))
                order.push_back(i);
        }
        for (std::size_t i = 0; i < plan_.steps.size(); ++i) {
            if (Changes(plan_.steps[i]) && RemovesSource(plan_.steps[i]))
                order.push_back(i);
        }
        total_ = order.size();
        // With 600 steps the batches are 256, 256 and 88. None is empty, which the clamp in
        // runBatch needs, as its upper bound is the batch's size.
        for (std::size_t at = 0; at < order.size() && !cancelled(); at += kBatch) {
            const std::span<const std::size_t> batch =
                std::span(order).subspan(at, std::min(kBatch, order.size() - at));
            if (!runBatch(batch))
                break;
        }
        return std::move(result_);
    }

private:
    bool cancelled() const { return options_.cancel && *options_.cancel; }

    bool runBatch(std::span<const std::size_t> batch) {
        std::vector<SetOperation> operations;
        for (const std::size_t i : batch)
            operations.push_back(*OperationOf(plan_.steps[i]));
        if (options_.journal) {
            if (std::optional<std::string> problem = options_.journal->record(operations)) {
                result_.journalProblem = std::move(problem);
                return false;
            }
        }
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            // Cancel is looked at before an index is taken, so none is taken and then dropped.
            for (std::size_t k; !cancelled() && (k = next.fetch_add(1)) < batch.size();)
                doStep(batch[k]);
        };
        {
            // The helpers are joined where this scope ends, before the results are read below and
            // before `next` and `work`, which they use, are gone.
            std::vector<std::jthread> helpers;
            // The calling thread works too: with 8 threads and a batch of 3 there are 2 helpers.
            const unsigned threads =
                std::clamp<unsigned>(options_.threads, 1, static_cast<unsigned>(batch.size()));
            for (unsigned t = 1; t < threads; ++t)
                helpers.emplace_back(work);
            work();
        }
        if (options_.journal) {
            // In the same order as `operations`; a step that never began has no result and counts
            // as not done.
            std::vector<bool> done;
            for (const std::size_t i : batch)
                done.push_back(result_.results[i] && result_.results[i]->done);
            options_.journal->markDone(operations, done);
        }
        return true;
    }

    // The step itself runs outside the lock, so file work goes in parallel. The progress call is
    // made under it, so a slow callback holds up the other threads.
    void doStep(std::size_t i) {
        StepResult result = DoSetStep(dats_, plan_.steps[i]);
        const std::lock_guard lock(progressLock_);
        result_.results[i] = std::move(result);
        ++done_;
        if (options_.progress)
            options_.progress(done_, total_, plan_.steps[i]);
    }

    const DatIndex& dats_;
    const SetPlan& plan_;
    const SetRunOptions& options_;
    SetRunResult result_;
    std::mutex progressLock_;
    std::size_t done_ = 0;
    std::size_t total_ = 0;
};

} // namespace

SetRunResult RunSetPlan(const DatIndex& dats, const SetPlan& plan, const SetRunOptions& options) {
    return Run(dats, plan, options).run();
}

unsigned DefaultSetThreads() {
    return std::clamp(UsableCpus(), 1u, kMostThreads);
}

} // namespace cartolux
