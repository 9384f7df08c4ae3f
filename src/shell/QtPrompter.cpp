/*
 * Shows each message as a modal QMessageBox over parent_, waits for the answer and turns it into a
 * MessageAnswer.
 */
#include "shell/QtPrompter.h"

#include <QMessageBox>

namespace cartolux {

MessageAnswer QtPrompter::message(const QString& text, const QString& title, MessageStyle style) {
    QMessageBox box(parent_);
    box.setWindowTitle(title);
    box.setText(text);
    // Plain text keeps a file name that looks like markup from being rendered as HTML.
    box.setTextFormat(Qt::PlainText);
    switch (style) {
    case MessageStyle::Critical:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageStyle::Information:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageStyle::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        // Closing the box or pressing Escape therefore counts as Cancel, not as agreement.
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    return box.exec() == QMessageBox::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

} // namespace cartolux
