#include "dialogs/VerifyFolderDialog.h"

#include "verify/VerifyCache.h"
#include "widgets/JobWatch.h"
#include "widgets/QtText.h"
#include "widgets/Twips.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <utility>

namespace cartolux {

namespace {

// How long the files being read when Cancel was pressed may take to end.
constexpr std::chrono::milliseconds kCancelWait{1000};

} // namespace

// The count and the name go together, so the caption never names a later file than it counts.
class VerifyFolderDialog::LastDone {
public:
    void set(std::size_t done, std::string path) {
        const std::lock_guard lock(mutex_);
        done_ = done;
        path_ = std::move(path);
    }
    std::pair<std::size_t, std::string> get() const {
        const std::lock_guard lock(mutex_);
        return {done_, path_};
    }

private:
    mutable std::mutex mutex_;
    std::size_t done_ = 0;
    std::string path_;
};

VerifyFolderDialog::VerifyFolderDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , verifying_([](const std::vector<VerifyTarget>& targets, const VerifyRun& run) {
        return VerifyFiles(targets, run);
    }) {
    setObjectName(QStringLiteral("VerifyFolder"));
    setWindowTitle(QStringLiteral("Verify folder"));
    setModal(true);
    setFixedSize(TwipsRect(this, 0, 0, 4800, 1500).size());

    Caption = new QLabel(QStringLiteral("Verifying ROMs..."), this);
    Caption->setObjectName(QStringLiteral("Caption"));
    Caption->setGeometry(TwipsRect(this, 120, 120, 4560, 255));
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setAccessibleName(QStringLiteral("Files verified"));
    Progress->setGeometry(TwipsRect(this, 120, 480, 4560, 255));
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    // The right edge, 3465 + 1215 = 4680, lines up with that of the caption and the bar, 120 +
    // 4560.
    Cancel->setGeometry(TwipsRect(this, 3465, 960, 1215, 375));
    connect(Cancel, &QPushButton::clicked, this, &VerifyFolderDialog::reject);
}

// The name gives way to the count: "904 of 1012" cut to "904 o…12" would tell nothing. While a
// walk is still finding the files there is no count yet.
void VerifyFolderDialog::showDone(std::size_t done, const std::string& last) {
    const int total = Progress->maximum();
    const QString count = total == 0
                              ? QStringLiteral("Verifying ROMs...")
                              : QStringLiteral("Verifying ROMs... %1 of %2").arg(done).arg(total);
    const QString name = PathText(last.substr(last.rfind('/') + 1));
    if (name.isEmpty()) {
        Caption->setText(count);
    } else {
        const QString head = count + QStringLiteral(": ");
        const QFontMetrics metrics = Caption->fontMetrics();
        const int room = Caption->contentsRect().width() - metrics.horizontalAdvance(head);
        Caption->setText(head + metrics.elidedText(name, Qt::ElideMiddle, std::max(room, 0)));
    }
    Caption->setToolTip(PathText(last));
}

void VerifyFolderDialog::reject() {
    if (!job_)
        return QDialog::reject();
    job_->state().cancel();
    Cancel->setEnabled(false);
    // The run number is captured because the timer can outlive its run: cancel run 1, let it end
    // after 200 ms and start run 2, and the timer finds 1 against 2 and leaves run 2 alone.
    QTimer::singleShot(kCancelWait, this, [this, run = runs_] {
        if (!job_ || run != runs_ || job_->state().ended())
            return;
        givenUp_ = true;
        QDialog::reject();
    });
}

std::vector<VerifyOutcome> VerifyFolderDialog::verify(const Verifying& verifying,
                                                      const std::vector<VerifyTarget>& targets,
                                                      JobState& state, LastDone& last) {
    VerifyCache cache;
    return verifying(targets, {.threads = DefaultVerifyThreads(),
                               .cache = &cache,
                               .progress =
                                   [&](std::size_t done, std::size_t total, std::size_t finished) {
                                       last.set(done, TargetPath(targets[finished]));
                                       state.progress(done, total);
                                   },
                               .cancel = state.cancelFlag()});
}

std::vector<VerifyOutcome> VerifyFolderDialog::run(const std::vector<VerifyTarget>& targets) {
    std::optional<VerifiedTargets> verified = runJob(
        [targets, verifying = verifying_](JobState& state, LastDone& last) {
            return VerifiedTargets{{}, verify(verifying, targets, state, last), false};
        },
        targets.size());
    if (verified)
        return std::move(verified->outcomes);
    std::vector<VerifyOutcome> unread(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        unread[i] = {TargetPath(targets[i]), std::nullopt, ECANCELED};
    return unread;
}

VerifiedTargets VerifyFolderDialog::run(const std::vector<std::string>& paths,
                                        const TargetWalk& walk) {
    std::optional<VerifiedTargets> verified = runJob(
        [paths, walk, verifying = verifying_](JobState& state, LastDone& last) {
            TargetWalk cancellable = walk;
            cancellable.cancel = state.cancelFlag();
            VerifiedTargets run{CollectDumpTargets(paths, cancellable), {}, false};
            // A walk that Cancel ended found only some of the files.
            const bool walkCut = state.cancelled();
            state.progress(0, run.found.targets.size());
            run.outcomes = verify(verifying, run.found.targets, state, last);
            run.cancelled =
                walkCut || std::ranges::any_of(run.outcomes, [](const VerifyOutcome& outcome) {
                    return outcome.error == ECANCELED;
                });
            return run;
        },
        0);
    if (!verified)
        return {{}, {}, true};
    return std::move(*verified);
}

std::optional<VerifiedTargets> VerifyFolderDialog::runJob(const Work& work, std::size_t count) {
    Cancel->setEnabled(true);
    // Until the walk has found the files, the bar only says that it is busy.
    Progress->setRange(0, static_cast<int>(count));
    Progress->setValue(0);
    givenUp_ = false;
    ++runs_;
    showDone(0, {});

    // The window's thread only shows the progress; the dialog ends when the work has ended.
    const auto last = std::make_shared<LastDone>();
    Job& job = job_.emplace([work, last](JobState& state) { return work(state, *last); }, count);
    JobState& state = job.state();
    JobWatch watch(state);
    const auto show = [this, &last](std::size_t done, std::size_t total) {
        Progress->setRange(0, static_cast<int>(total));
        Progress->setValue(static_cast<int>(done));
        const auto [counted, path] = last->get();
        showDone(counted, path);
    };
    connect(&watch, &JobWatch::progressed, this, show);
    connect(&watch, &JobWatch::ended, this, &VerifyFolderDialog::accept);
    exec();
    // The loop also ends when the program does, or when the run was given up: the files not
    // begun are then left, and those being read get a moment to end.
    state.cancel();
    const bool ended = state.ended() || (!givenUp_ && state.waitEnd(kCancelWait));
    if (!ended) {
        job_.reset();
        return std::nullopt;
    }
    show(state.done(), state.count());
    VerifiedTargets verified = job.take();
    job_.reset();
    return verified;
}

} // namespace cartolux
