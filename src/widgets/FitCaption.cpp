/*
 * Measures captions in the control's own font, then either widens the control to fit or shortens
 * the text to fit the control.
 */
#include "widgets/FitCaption.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace cartolux {

namespace {

// The width the caption needs: a push button's frame and padding around its text, or what
// any other control asks for.
int CaptionWidth(QWidget* control) {
    auto* button = qobject_cast<QPushButton*>(control);
    if (!button)
        return control->sizeHint().width();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // The "&" before a shortcut letter takes no width on screen, so it is left out of the measure.
    const QString plain = QString(button->text()).remove(QLatin1Char('&'));
    return button->width() - contents.width() + button->fontMetrics().horizontalAdvance(plain);
}

} // namespace

void WidenToCaption(QWidget* control, Qt::Edge keptEdge) {
    const int needed = CaptionWidth(control);
    if (needed <= control->width())
        return;
    QRect place = control->geometry();
    // QRect::right() is left + width - 1, hence the + 1: a control at 100 and 50 wide has right()
    // 149, and when it needs 70 its left moves to 80.
    if (keptEdge == Qt::RightEdge)
        place.setLeft(place.right() + 1 - needed);
    else
        place.setWidth(needed);
    control->setGeometry(place);
}

void SetElidedText(QLabel* label, const QString& text) {
    // QLabel's indent is negative until one is set, and a negative one must not add to the room.
    const int room =
        label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, room);
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
}

} // namespace cartolux
