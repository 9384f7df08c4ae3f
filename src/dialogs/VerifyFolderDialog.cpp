/*
 * Runs a folder verification on a background job while a modal dialog shows its progress. run()
 * starts the job, hands its state to a JobWatch and enters exec(), which accept() leaves once the
 * work has ended. Cancelling does not close the dialog at once: reject() asks the job to stop and
 * starts a timer that gives the run up if the job outlasts it. run() then returns the job's own
 * outcomes or, for a job that has not ended, a list marked ECANCELED.
 */
#include "dialogs/VerifyFolderDialog.h"

#include "verify/VerifyCache.h"
#include "widgets/JobWatch.h"
#include "widgets/QtText.h"
#include "widgets/Twips.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>

namespace cartolux {

namespace {

// How long the files being read when Cancel was pressed may take to end.
constexpr std::chrono::milliseconds kCancelWait{1000};

} // namespace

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

void VerifyFolderDialog::showDone(std::size_t done, const std::string& last) {
    // The total is read back from the bar, so run() has to set the range before its first call
    // here.
    const std::size_t total = static_cast<std::size_t>(Progress->maximum());
    const QString count = QStringLiteral("Verifying ROMs... %1 of %2").arg(done).arg(total);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole text;
    // "roms/a.gb" gives "a.gb".
    const QString name = PathText(last.substr(last.rfind('/') + 1));
    const QString shown = name.isEmpty() ? count : count + QStringLiteral(": ") + name;
    Caption->setText(Caption->fontMetrics().elidedText(shown, Qt::ElideMiddle, Caption->width()));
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

std::vector<VerifyOutcome> VerifyFolderDialog::run(const std::vector<VerifyTarget>& targets) {
    Cancel->setEnabled(true);
    Progress->setRange(0, static_cast<int>(targets.size()));
    Progress->setValue(0);
    givenUp_ = false;
    ++runs_;
    showDone(0, {});

    // The window's thread only shows the progress; the dialog ends when the work has ended.
    Job& job = job_.emplace([targets, verify = verifying_](JobState& state) {
        VerifyCache cache;
        return verify(targets,
                      {.threads = DefaultVerifyThreads(),
                       .cache = &cache,
                       .progress = [&state](std::size_t done,
                                            std::size_t total) { state.progress(done, total); },
                       .cancel = state.cancelFlag()});
    });
    JobState& state = job.state();
    JobWatch watch(state);
    connect(&watch, &JobWatch::progressed, this, [this, &targets](std::size_t done, std::size_t) {
        Progress->setValue(static_cast<int>(done));
        showDone(done, done > 0 ? TargetPath(targets[done - 1]) : std::string());
    });
    connect(&watch, &JobWatch::ended, this, &VerifyFolderDialog::accept);
    exec();
    // The loop also ends when the program does, or when the run was given up: the files not
    // begun are then left, and those being read get a moment to end.
    state.cancel();
    // A run given up has already had its second in reject(), so it is not waited for again; the
    // wait is for a loop that ended some other way.
    const bool ended = state.ended() || (!givenUp_ && state.waitEnd(kCancelWait));
    if (ended) {
        const std::size_t done = state.done();
        Progress->setValue(static_cast<int>(done));
        showDone(done, done > 0 ? TargetPath(targets[done - 1]) : std::string());
        std::vector<VerifyOutcome> outcomes = job.take();
        // An empty job_ is what makes a later reject() close the dialog directly.
        job_.reset();
        return outcomes;
    }
    job_.reset();
    std::vector<VerifyOutcome> unread(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        unread[i] = {TargetPath(targets[i]), std::nullopt, ECANCELED};
    return unread;
}

} // namespace cartolux
