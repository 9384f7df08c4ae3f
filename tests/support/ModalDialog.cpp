#include "support/ModalDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

namespace cartolux::test {

// The dialog comes up once what it shows is read, which the window waits for with its events
// running: it is looked for until then.
bool WhileModal(QWidget* owner, const QString& form, const std::function<void()>& trigger,
                const std::function<void(QDialog*)>& look) {
    bool shown = false;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, owner, [&] {
        auto* dialog = owner->findChild<QDialog*>(form);
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        shown = true;
        look(dialog);
        dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    poll.start();
    trigger();
    poll.stop();
    QCoreApplication::processEvents();
    return shown;
}

} // namespace cartolux::test
