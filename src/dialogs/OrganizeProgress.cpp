#include "dialogs/OrganizeProgress.h"

#include "widgets/JobWatch.h"
#include "widgets/Twips.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>

namespace cartolux {

namespace {

constexpr std::chrono::milliseconds kCancelWait{1000};

} // namespace

OrganizeProgress::OrganizeProgress(QWidget* parent, const QString& title)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("OrganizeProgress"));
    setWindowTitle(title);
    setModal(true);
    setFixedSize(TwipsRect(this, 0, 0, 4800, 1500).size());
    Caption = new QLabel(this);
    Caption->setObjectName(QStringLiteral("Caption"));
    Caption->setGeometry(TwipsRect(this, 120, 120, 4560, 255));
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setAccessibleName(title);
    Progress->setGeometry(TwipsRect(this, 120, 480, 4560, 255));
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Cancel->setGeometry(TwipsRect(this, 3465, 960, 1215, 375));
    connect(Cancel, &QPushButton::clicked, this, &OrganizeProgress::reject);
}

void OrganizeProgress::reject() {
    if (!state_)
        return QDialog::reject();
    state_->cancel();
    cancelled_ = true;
    Cancel->setEnabled(false);
    QTimer::singleShot(kCancelWait, this, [this, run = runs_] {
        if (!state_ || run != runs_ || state_->ended())
            return;
        givenUp_ = true;
        QDialog::reject();
    });
}

OrganizeProgress::End OrganizeProgress::watch(JobState& state, const QString& caption) {
    state_ = &state;
    givenUp_ = false;
    cancelled_ = false;
    ++runs_;
    Cancel->setEnabled(true);
    Progress->setRange(0, 0);
    Caption->setText(caption);
    JobWatch watch(state);
    connect(&watch, &JobWatch::progressed, this,
            [this, caption](std::size_t done, std::size_t count) {
                Progress->setRange(0, static_cast<int>(count));
                Progress->setValue(static_cast<int>(done));
                Caption->setText(QStringLiteral("%1 %2 of %3").arg(caption).arg(done).arg(count));
            });
    connect(&watch, &JobWatch::ended, this, &OrganizeProgress::accept);
    if (!state.ended())
        exec();
    // The loop also ends when the program does: the job then stops after its step.
    cancelled_ = cancelled_ || !state.ended();
    state.cancel();
    const bool ended = state.ended() || (!givenUp_ && state.waitEnd(kCancelWait));
    state_ = nullptr;
    if (!ended)
        return End::GivenUp;
    return cancelled_ ? End::Cancelled : End::Finished;
}

} // namespace cartolux
