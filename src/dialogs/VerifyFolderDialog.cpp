#include "dialogs/VerifyFolderDialog.h"

#include "verify/VerifyCache.h"
#include "widgets/JobWatch.h"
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
    Progress->setGeometry(TwipsRect(this, 120, 480, 4560, 255));
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Cancel->setGeometry(TwipsRect(this, 3465, 960, 1215, 375));
    connect(Cancel, &QPushButton::clicked, this, &VerifyFolderDialog::reject);
}

void VerifyFolderDialog::reject() {
    if (!job_)
        return QDialog::reject();
    job_->state().cancel();
    Cancel->setEnabled(false);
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
    connect(&watch, &JobWatch::progressed, this,
            [this](std::size_t done, std::size_t) { Progress->setValue(static_cast<int>(done)); });
    connect(&watch, &JobWatch::ended, this, &VerifyFolderDialog::accept);
    exec();
    // The loop also ends when the program does, or when the run was given up: the files not
    // begun are then left, and those being read get a moment to end.
    state.cancel();
    const bool ended = state.ended() || (!givenUp_ && state.waitEnd(kCancelWait));
    if (ended) {
        Progress->setValue(static_cast<int>(state.done()));
        std::vector<VerifyOutcome> outcomes = job.take();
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
