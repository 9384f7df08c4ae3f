/*
 * Gives chosen buttons an accessible interface with the radio button role. ReadAsRadioButton marks
 * a button with a dynamic property and sees that RadioFactory is installed; when Qt later asks for
 * an interface, the factory answers for marked buttons only.
 */
#include "widgets/RadioAccessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>

namespace cartolux {

namespace {

constexpr const char* kRadioProperty = "cartoluxReadAsRadio";

class RadioAccessible final : public QAccessibleWidget {
public:
    explicit RadioAccessible(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QString text(QAccessible::Text kind) const override {
        const QString own = QAccessibleWidget::text(kind);
        // A button that shows just an icon may have no text to be named by, so its tooltip serves.
        if (kind == QAccessible::Name && own.isEmpty())
            return button()->toolTip();
        return own;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // The base class describes plain widgets, so the checked state has to be added here.
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        if (action == pressAction())
            button()->click();
    }

private:
    // The cast holds because the constructor accepts nothing but a QAbstractButton.
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* RadioFactory(const QString&, QObject* object) {
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (button && button->property(kRadioProperty).toBool())
        return new RadioAccessible(button);
    // Null lets Qt go on to its other factories.
    return nullptr;
}

} // namespace

void ReadAsRadioButton(QAbstractButton* button) {
    // A static's initialiser runs once, so further buttons do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(RadioFactory);
        return true;
    }();
    (void)installed;
    // Qt keeps the interface it first made for an object, so the mark has to be set before one is
    // asked for.
    button->setProperty(kRadioProperty, true);
}

} // namespace cartolux
