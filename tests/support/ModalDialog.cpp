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

void WhenShown(QWidget* owner, const QString& name, std::function<void(QDialog*)> look) {
    auto* poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, owner, [owner, name, poll, look = std::move(look)] {
        auto* dialog = owner->findChild<QDialog*>(name);
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        look(dialog);
        // A look that failed part-way leaves the dialog up; it closes so that the test ends.
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start(10);
}

} // namespace cartolux::test
