/*
 * Hides the dialog first, then raises and activates its parent widget if it has one.
 */
#include "widgets/HideToOwner.h"

#include <QDialog>

namespace cartolux {

void HideToOwner(QDialog* dialog) {
    dialog->hide();
    if (QWidget* owner = dialog->parentWidget()) {
        owner->raise();
        owner->activateWindow();
    }
}

} // namespace cartolux
