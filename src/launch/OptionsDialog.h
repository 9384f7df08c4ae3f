#pragma once

#include <QDialog>

class QLineEdit;

namespace cartolux {

// Form3. Its two fields hold the executer path and parameters for the whole run: the dialog is
// made at start-up and only ever hidden, so they never lose their values.
class OptionsDialog final : public QDialog {
    Q_OBJECT

public:
    explicit OptionsDialog(QWidget* parent);

    QLineEdit* Text1; // executer path
    QLineEdit* Text2; // executer parameters
};

} // namespace cartolux
