#include "dialogs/VerifyFolderDialog.h"

#include "verify/VerifyCache.h"
#include "widgets/Twips.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <thread>

namespace cartolux {

VerifyFolderDialog::VerifyFolderDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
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
    cancel_ = true;
    Cancel->setEnabled(false);
}

std::vector<VerifyOutcome> VerifyFolderDialog::run(const std::vector<VerifyTarget>& targets) {
    cancel_ = false;
    Cancel->setEnabled(true);
    Progress->setRange(0, static_cast<int>(targets.size()));
    Progress->setValue(0);

    std::vector<VerifyOutcome> outcomes;
    // The window's thread only shows the progress; the dialog ends when the work has ended.
    std::thread worker([&] {
        VerifyCache cache;
        const auto progress = [this](std::size_t done, std::size_t) {
            QMetaObject::invokeMethod(
                this, [this, done] { Progress->setValue(static_cast<int>(done)); },
                Qt::QueuedConnection);
        };
        outcomes = VerifyFiles(targets, {.threads = DefaultVerifyThreads(),
                                         .cache = &cache,
                                         .progress = progress,
                                         .cancel = &cancel_});
        QMetaObject::invokeMethod(
            this, [this] { accept(); }, Qt::QueuedConnection);
    });
    exec();
    // The loop also ends when the program does: the files not begun are then left.
    cancel_ = true;
    worker.join();
    return outcomes;
}

} // namespace cartolux
