#pragma once

#include <QDialog>

class QComboBox;

namespace cartolux {

// Form5, the header editor. It is made at start-up, when its licensee list is filled, and only
// ever hidden afterwards.
class RomInfoDialog final : public QDialog {
    Q_OBJECT

public:
    explicit RomInfoDialog(QWidget* parent);

    // Appends the licensee choices in position order, so a list index is an entry's position.
    void fillLicenseeChoices();

    QComboBox* Combo1; // licensee
};

} // namespace cartolux
