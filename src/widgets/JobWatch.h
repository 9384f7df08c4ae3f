#pragma once

#include "common/BackgroundJob.h"

#include <QObject>
#include <QTimer>
#include <cstddef>

namespace cartolux {

// Watches a background job from the window's thread, at about the repaint rate: progressed()
// while the work runs, then ended() once. The caller's own event loop (a dialog's, a nested
// wait) runs meanwhile and ends on ended() or on whatever else the user does.
class JobWatch final : public QObject {
    Q_OBJECT

public:
    // `state` outlives the watch: the job holding it is kept by the watch's caller.
    explicit JobWatch(const JobState& state, QObject* parent = nullptr);

signals:
    void progressed(std::size_t done, std::size_t count);
    void ended();

private:
    void look();

    const JobState& state_;
    QTimer poll_;
};

} // namespace cartolux
