#include "widgets/BackgroundWait.h"

#include "widgets/InputHold.h"
#include "widgets/JobProgressDialog.h"
#include "widgets/JobWatch.h"

#include <QEventLoop>
#include <QTimer>

namespace cartolux {

namespace {

// Work done within this needs no loop: on a local disk most commands end in it.
constexpr std::chrono::milliseconds kAtOnce{5};
// How long work runs before its dialog comes up; shorter work shows none.
constexpr int kShowAfterMs = 400;
// How long the work may take to stop once Cancel was asked for.
constexpr int kCancelWaitMs = 1000;

} // namespace

BackgroundWait::BackgroundWait(QWidget* owner)
    : owner_(owner) {}

bool BackgroundWait::waitFor(JobState& state, const QString& caption) {
    if (state.waitEnd(kAtOnce))
        return true;
    if (!dialog_)
        dialog_ = new JobProgressDialog(owner_);
    JobProgressDialog* dialog = dialog_;
    dialog->start(caption, state.count());

    QEventLoop waiting;
    bool cancelled = false;
    const auto cancel = [&] {
        if (cancelled)
            return;
        cancelled = true;
        state.cancel();
        dialog->showCancelling();
        QTimer::singleShot(kCancelWaitMs, &waiting, &QEventLoop::quit);
    };
    JobWatch watch(state);
    QObject::connect(&watch, &JobWatch::progressed, dialog,
                     [dialog, &cancelled](std::size_t done, std::size_t of) {
                         if (!cancelled)
                             dialog->showProgress(done, of);
                     });
    QObject::connect(&watch, &JobWatch::ended, &waiting, &QEventLoop::quit);
    const QMetaObject::Connection cancelling =
        QObject::connect(dialog, &JobProgressDialog::cancelRequested, &waiting, cancel);
    QTimer showing;
    showing.setSingleShot(true);
    QObject::connect(&showing, &QTimer::timeout, dialog, &QWidget::show);
    showing.start(kShowAfterMs);
    {
        const InputHold hold(cancel, dialog);
        // Also ended by a shutdown, which ends every event loop.
        waiting.exec();
    }
    QObject::disconnect(cancelling);
    dialog->hide();
    // Work no longer waited for, as at a shutdown, stops after what it is doing.
    if (!state.ended())
        state.cancel();
    return state.ended();
}

} // namespace cartolux
