#pragma once

#include "common/BackgroundJob.h"

#include <QPointer>
#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

class QWidget;

namespace cartolux {

class JobProgressDialog;

// How a command that reads or writes files waits for them: the work runs on a thread of its
// own while the window keeps painting, moving and closing, and the user's other input is held
// so that nothing starts beside it. Work that lasts shows a progress dialog over `owner`;
// Cancel or Escape ask it to stop, and work that does not stop soon after, as on a hung mount,
// is given up and ends on its own; a shutdown gives it up at once, asked to stop as well. So
// the window's thread never waits on storage, and the command reads on in its own order once
// the work has ended.
class BackgroundWait final {
public:
    explicit BackgroundWait(QWidget* owner);

    // The work's result; nothing when it was given up or the program is ending. Work that
    // stopped on Cancel returns what it did.
    template <typename Result>
    std::optional<Result> run(const QString& caption, std::function<Result(JobState&)> work,
                              std::size_t count = 0) {
        BackgroundJob<Result> job(std::move(work), count);
        if (!waitFor(job.state(), caption))
            return std::nullopt;
        return job.take();
    }

    // The same for work already started, whose state outlives the wait; whether it ended.
    bool waitFor(JobState& state, const QString& caption);

private:
    QWidget* owner_;
    QPointer<JobProgressDialog> dialog_; // made when first shown
};

} // namespace cartolux
