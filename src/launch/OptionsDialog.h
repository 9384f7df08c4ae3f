#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace cartolux {

class Prompter;
class RomListView;

// Form3. Its two fields hold the executer path and parameters for the whole run: the dialog is
// made at start-up and only ever hidden, so they never lose their values.
class OptionsDialog final : public QDialog {
    Q_OBJECT

public:
    // `list` is the main ROM list, whose font the dialog sets.
    OptionsDialog(QWidget* parent, Prompter& prompter, RomListView* list);

    QTabWidget* SSTab1;
    QLineEdit* Text1;      // executer path
    QLineEdit* Text2;      // executer parameters
    QPushButton* Command3; // "..."
    QPushButton* Command4; // "&Font..."
    QPushButton* Command2; // "OK"
    QPushButton* Command1; // "Cancel"

    // Escape and the window's close run "Cancel", so edits never outlive the dialog unsaved.
    void reject() override;

private:
    void buildGeneralTab();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

    Prompter& prompter_;
    RomListView* ListView1;
    QString fileName_; // the open-file dialog's last choice, where it starts next time
};

} // namespace cartolux
