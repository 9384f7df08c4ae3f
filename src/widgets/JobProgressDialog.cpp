/*
 * Shows the progress of running work and turns a wish to close it into a signal, without closing
 * itself. The caller starts it with a caption, feeds it progress, shows and hides it, and may
 * start it again for the next work.
 */
#include "widgets/JobProgressDialog.h"

#include "widgets/Twips.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace cartolux {

JobProgressDialog::JobProgressDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("JobProgress"));
    setWindowTitle(QStringLiteral("Cartolux"));
    setModal(true);
    // 4800 by 1500 twips is 320 by 100 pixels at 96 dpi.
    setFixedSize(TwipsRect(this, 0, 0, 4800, 1500).size());

    Caption = new QLabel(this);
    Caption->setObjectName(QStringLiteral("Caption"));
    Caption->setTextFormat(Qt::PlainText);
    Caption->setGeometry(TwipsRect(this, 120, 120, 4560, 255));
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setAccessibleName(QStringLiteral("Progress"));
    Progress->setGeometry(TwipsRect(this, 120, 480, 4560, 255));
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Cancel->setGeometry(TwipsRect(this, 3465, 960, 1215, 375));
    connect(Cancel, &QPushButton::clicked, this, &JobProgressDialog::reject);
}

void JobProgressDialog::start(const QString& caption, std::size_t count) {
    caption_ = caption;
    // The dialog is reused, and an earlier cancel left the button disabled.
    Cancel->setEnabled(true);
    showProgress(0, count);
}

void JobProgressDialog::showProgress(std::size_t done, std::size_t count) {
    // A moving bar while the work cannot say how far it is.
    Progress->setRange(0, static_cast<int>(count));
    Progress->setValue(static_cast<int>(done));
    // Step 3 of 12 adds " 3 of 12" to the caption; a count of 0 or 1 adds nothing.
    const QString shown =
        count > 1 ? caption_ + QStringLiteral(" %1 of %2").arg(done).arg(count) : caption_;
    Caption->setText(Caption->fontMetrics().elidedText(shown, Qt::ElideMiddle, Caption->width()));
    Caption->setToolTip(shown);
}

void JobProgressDialog::showCancelling() {
    Cancel->setEnabled(false);
    Caption->setText(QStringLiteral("Cancelling..."));
}

void JobProgressDialog::reject() {
    // QDialog::reject is not called on purpose of this override: it would hide the dialog while
    // the work still runs.
    emit cancelRequested();
}

} // namespace cartolux
