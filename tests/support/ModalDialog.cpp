#include "support/ModalDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

namespace cartolux::test {

bool WhileModal(QWidget* owner, const QString& form, const std::function<void()>& trigger,
                const std::function<void(QDialog*)>& look) {
    bool shown = false;
    QTimer::singleShot(0, owner, [&] {
        auto* dialog = owner->findChild<QDialog*>(form);
        if (!dialog || !dialog->isVisible())
            return;
        shown = true;
        look(dialog);
        dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    trigger();
    // A dialog that never came up leaves the timer pending; let it run now.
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
    });
    poll->start(10);
}

} // namespace cartolux::test
