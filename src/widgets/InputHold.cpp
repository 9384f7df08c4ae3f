/*
 * Filters every event of the application for as long as the object lives, swallowing key, mouse,
 * wheel and drag events whose receiver is neither the visible dialog nor a widget inside it.
 * Escape pressed elsewhere runs the callback. Other events, such as paint, timer and close, pass
 * through.
 */
#include "widgets/InputHold.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace cartolux {

InputHold::InputHold(std::function<void()> escape, QWidget* open)
    : escape_(std::move(escape))
    , open_(open) {
    QCoreApplication::instance()->installEventFilter(this);
}

InputHold::~InputHold() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputHold::toOpen(QObject* watched) const {
    const auto* widget = qobject_cast<const QWidget*>(watched);
    // A dialog not yet shown lets nothing through, so Escape reaches the callback then too; a
    // deleted one nulls the pointer.
    return open_ && open_->isVisible() && widget &&
           (widget == open_ || open_->isAncestorOf(widget));
}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (toOpen(watched))
            return false;
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            escape_();
        return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return !toOpen(watched);
    default:
        return false;
    }
}

} // namespace cartolux
