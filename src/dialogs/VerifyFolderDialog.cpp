#include "dialogs/VerifyFolderDialog.h"

#include "verify/VerifyCache.h"
#include "widgets/QtText.h"
#include "widgets/Twips.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

namespace cartolux {

namespace {

constexpr std::chrono::milliseconds kPollInterval{30};
// How long the files being read when Cancel was pressed may take to end.
constexpr std::chrono::milliseconds kCancelWait{1000};

} // namespace

// What the verifying thread and the dialog share: the thread may outlive a run that gave it up.
struct VerifyFolderDialog::Job {
    explicit Job(std::vector<VerifyTarget> files)
        : targets(std::move(files)) {}

    const std::vector<VerifyTarget> targets;
    std::atomic<bool> cancel{false};
    bool givenUp = false; // on the window's thread only
    std::atomic<std::size_t> progress{0};
    std::vector<VerifyOutcome> outcomes; // set before `done`
    std::atomic<bool> done{false};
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
    Cancel->setGeometry(TwipsRect(this, 3465, 960, 1215, 375));
    connect(Cancel, &QPushButton::clicked, this, &VerifyFolderDialog::reject);
}

void VerifyFolderDialog::showDone(std::size_t done, const std::string& last) {
    const std::size_t total = static_cast<std::size_t>(Progress->maximum());
    const QString count = QStringLiteral("Verifying ROMs... %1 of %2").arg(done).arg(total);
    const QString name = PathText(last.substr(last.rfind('/') + 1));
    const QString shown = name.isEmpty() ? count : count + QStringLiteral(": ") + name;
    Caption->setText(Caption->fontMetrics().elidedText(shown, Qt::ElideMiddle, Caption->width()));
    Caption->setToolTip(PathText(last));
}

void VerifyFolderDialog::reject() {
    if (!job_)
        return QDialog::reject();
    job_->cancel = true;
    Cancel->setEnabled(false);
    QTimer::singleShot(kCancelWait, this, [this, job = job_] {
        if (job != job_ || job->done)
            return;
        job->givenUp = true;
        QDialog::reject();
    });
}

std::vector<VerifyOutcome> VerifyFolderDialog::run(const std::vector<VerifyTarget>& targets) {
    const auto job = std::make_shared<Job>(targets);
    job_ = job;
    Cancel->setEnabled(true);
    Progress->setRange(0, static_cast<int>(targets.size()));
    Progress->setValue(0);
    showDone(0, {});

    // The window's thread only shows the progress; the dialog ends when the work has ended.
    std::thread([job, verify = verifying_] {
        VerifyCache cache;
        job->outcomes =
            verify(job->targets,
                   {.threads = DefaultVerifyThreads(),
                    .cache = &cache,
                    .progress = [job](std::size_t done, std::size_t) { job->progress = done; },
                    .cancel = &job->cancel});
        job->done = true;
    }).detach();
    QTimer poll;
    poll.setInterval(kPollInterval);
    connect(&poll, &QTimer::timeout, this, [this, job] {
        const std::size_t done = job->progress.load();
        Progress->setValue(static_cast<int>(done));
        showDone(done, done > 0 ? TargetPath(job->targets[done - 1]) : std::string());
        if (job->done)
            accept();
    });
    poll.start();
    exec();
    // The loop also ends when the program does, or when the run was given up: the files not
    // begun are then left, and those being read get a moment to end.
    job->cancel = true;
    const auto waitEnd = std::chrono::steady_clock::now() + kCancelWait;
    while (!job->givenUp && !job->done && std::chrono::steady_clock::now() < waitEnd)
        std::this_thread::sleep_for(kPollInterval / 10);
    job_.reset();
    if (job->done) {
        Progress->setValue(static_cast<int>(job->progress.load()));
        return job->outcomes;
    }
    std::vector<VerifyOutcome> unread(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        unread[i] = {TargetPath(targets[i]), std::nullopt, ECANCELED};
    return unread;
}

} // namespace cartolux
