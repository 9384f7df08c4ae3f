#pragma once

#include "verify/VerifyFiles.h"

#include <QDialog>
#include <atomic>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

namespace cartolux {

// Tools > Verify folder...: the files are read on other threads while this shows how far they
// are, until they are done or "Cancel" stops the files not yet begun.
class VerifyFolderDialog final : public QDialog {
    Q_OBJECT

public:
    explicit VerifyFolderDialog(QWidget* parent);

    // The outcomes in the order of `targets`; a file Cancel left unread has ECANCELED.
    std::vector<VerifyOutcome> run(const std::vector<VerifyTarget>& targets);

    // Escape and the window's close cancel; the dialog closes once the threads are done.
    void reject() override;

    QLabel* Caption;
    QProgressBar* Progress;
    QPushButton* Cancel;

private:
    std::atomic<bool> cancel_ = false;
};

} // namespace cartolux
