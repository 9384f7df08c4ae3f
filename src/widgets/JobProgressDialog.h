#pragma once

#include <QDialog>
#include <cstddef>

class QLabel;
class QProgressBar;
class QPushButton;

namespace cartolux {

// What a command that reads or writes files shows when it lasts: what it does, how far it is
// (a moving bar when it cannot tell), and Cancel. Closing it, Escape or Cancel ask the work to
// stop; the caller closes it when the work has ended or been given up.
class JobProgressDialog final : public QDialog {
    Q_OBJECT

public:
    explicit JobProgressDialog(QWidget* parent);

    // Ready for new work of `count` steps (0: not known).
    void start(const QString& caption, std::size_t count);
    void showProgress(std::size_t done, std::size_t count);
    // Cancel was asked for: the work ends what it is doing.
    void showCancelling();

    void reject() override;

signals:
    void cancelRequested();

private:
    QLabel* Caption;
    QProgressBar* Progress;
    QPushButton* Cancel;
    QString caption_;
};

} // namespace cartolux
