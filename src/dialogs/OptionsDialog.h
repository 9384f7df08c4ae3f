#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace cartolux {

class Prompter;
struct ExecuterSettings;

// Form3. Its two fields hold the executer path and parameters for the whole run: the dialog is
// made at start-up and only ever hidden, so they never lose their values.
class OptionsDialog final : public QDialog {
    Q_OBJECT

public:
    // `listFace` is the face of the main list's font, where the font dialog starts.
    OptionsDialog(QWidget* parent, Prompter& prompter, const QString& listFace);

    // The two fields, the executer settings of the whole run.
    ExecuterSettings executerSettings() const;
    void setExecuterSettings(const ExecuterSettings& executer);

    // Escape and the window's close run "Cancel", so edits never outlive the dialog unsaved.
    void reject() override;

signals:
    // A face chosen for the main list; it lasts until the program ends, whatever "Cancel" does.
    void listFaceChosen(const QString& face);

private:
    QTabWidget* SSTab1;
    QLineEdit* Text1;      // executer path
    QLineEdit* Text2;      // executer parameters
    QPushButton* Command3; // "..."
    QPushButton* Command4; // "&Font..."
    QPushButton* Command2; // "OK"
    QPushButton* Command1; // "Cancel"

    void buildGeneralTab();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

    Prompter& prompter_;
    QString listFace_;
    QString fileName_; // the open-file dialog's last choice, where it starts next time
};

} // namespace cartolux
