/*
 * Shows a small fixed-size modal dialog whose two line edits are the live store of the executer
 * path and parameters; no second copy is kept in the class. "OK" first checks that the named
 * program can be found, then writes the fields to the settings file and hides the dialog. "Cancel"
 * reads the file back into the fields and hides it, and Escape takes the same path through reject.
 * A font face goes out by signal as soon as it is chosen, outside the "OK" and "Cancel" pair.
 */
#include "dialogs/OptionsDialog.h"

#include "common/ConfigDirectory.h"
#include "common/FileExists.h"
#include "common/Settings.h"
#include "launch/ExecuterProgram.h"
#include "widgets/ByteField.h"
#include "widgets/HideToOwner.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"
#include "widgets/TabPages.h"
#include "widgets/Twips.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace cartolux {

// CustomizeWindowHint turns off the default title bar buttons and WindowTitleHint asks for the
// title alone, so the dialog is left through its own buttons or Escape.
OptionsDialog::OptionsDialog(QWidget* parent, Prompter& prompter, const QString& listFace)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , prompter_(prompter)
    , listFace_(listFace) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);
    // Sizes are in twips, 1440 to the inch: at 96 dpi 15 twips make a pixel, so 5175 by 5400 comes
    // to 345 by 360 pixels.
    setFixedSize(TwipsRect(this, 0, 0, 5175, 5400).size());

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(TwipsRect(this, 120, 120, 4935, 4695));
    // Needs SSTab1 to exist with its geometry set, as the page and the places on it are made from
    // it.
    buildGeneralTab();

    Command2 = new QPushButton(QStringLiteral("OK"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(TwipsRect(this, 2520, 4920, 1215, 375));
    // Enter pressed in either field clicks this button.
    Command2->setDefault(true);
    connect(Command2, &QPushButton::clicked, this, &OptionsDialog::Command2_Click);

    Command1 = new QPushButton(QStringLiteral("Cancel"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwipsRect(this, 3840, 4920, 1215, 375));
    connect(Command1, &QPushButton::clicked, this, &OptionsDialog::Command1_Click);
}

void OptionsDialog::buildGeneralTab() {
    QWidget* general = AddTabPage(SSTab1, QStringLiteral("General"));
    general->setObjectName(QStringLiteral("General"));

    auto* programs = new QGroupBox(QStringLiteral("Programs"), general);
    programs->setObjectName(QStringLiteral("Programs"));
    programs->setGeometry(TabPlace(SSTab1, 240, 600, 4455, 1935));

    auto* pathLabel = new QLabel(QStringLiteral("ROM executer:"), programs);
    pathLabel->setGeometry(TwipsRect(this, 120, 360, 4215, 255));
    // The built-in first values stand in both fields until setExecuterSettings puts others there.
    Text1 = new QLineEdit(QString::fromLatin1(setting::kExecuterPath.firstValue), programs);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwipsRect(this, 120, 600, 3975, 375));
    pathLabel->setBuddy(Text1);

    Command3 = new QPushButton(QStringLiteral("..."), programs);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setAccessibleName(QStringLiteral("Choose the ROM executer"));
    Command3->setGeometry(TwipsRect(this, 4140, 600, 255, 375));
    connect(Command3, &QPushButton::clicked, this, &OptionsDialog::Command3_Click);

    auto* commandLabel = new QLabel(QStringLiteral("Parameters:"), programs);
    commandLabel->setGeometry(TwipsRect(this, 120, 1080, 3975, 255));
    Text2 = new QLineEdit(QString::fromLatin1(setting::kExecuterCommand.firstValue), programs);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(TwipsRect(this, 120, 1320, 3975, 375));
    commandLabel->setBuddy(Text2);

    Command4 = new QPushButton(QStringLiteral("&Font..."), general);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setGeometry(TabPlace(SSTab1, 240, 2640, 1215, 375));
    connect(Command4, &QPushButton::clicked, this, &OptionsDialog::Command4_Click);
}

// "...": a cancelled choice leaves the field as it was.
void OptionsDialog::Command3_Click() {
    const std::optional<QString> chosen =
        prompter_.openFile(fileName_, QStringLiteral("All Files|*.*"));
    if (!chosen)
        return;
    // Only a choice made here moves the starting point of the next open-file dialog; a path typed
    // into Text1 does not. Nothing reaches the settings file before "OK".
    fileName_ = *chosen;
    Text1->setText(fileName_);
}

// Only the face name passes; the size and style chosen in the font dialog are not used.
void OptionsDialog::Command4_Click() {
    const std::optional<QString> face = prompter_.chooseFont(listFace_);
    if (!face)
        return;
    // Kept so that the next font dialog starts on the face now in use.
    listFace_ = *face;
    emit listFaceChosen(listFace_);
}

// The settings are bytes: a value that is not UTF-8 and that the user did not edit is saved and
// run as it was read.
ExecuterSettings OptionsDialog::executerSettings() const {
    return {FieldBytes(Text1), FieldBytes(Text2)};
}

void OptionsDialog::setExecuterSettings(const ExecuterSettings& executer) {
    SetFieldBytes(Text1, executer.path);
    SetFieldBytes(Text2, executer.command);
}

void OptionsDialog::Command1_Click() {
    // The edits are undone by reading the file again, so no copy of the old values has to be taken
    // when the dialog opens.
    setExecuterSettings(ReadExecuterSettings(SettingsFile()));
    HideToOwner(this);
}

void OptionsDialog::Command2_Click() {
    // A bare name is looked up on the search path, as "Run" looks it up.
    int error = 0;
    const std::optional<std::string> program = ExecuterProgram(
        executerSettings().path, PathBytes(QDir::currentPath()), SearchPath(), error);
    // Either no program came out of the lookup or the one found is not there. The dialog then
    // stays open with the edits in place, and nothing is written.
    if (!program || !FileExists(*program)) {
        prompter_.message(QStringLiteral("File '") + Text1->text() + QStringLiteral("' not found"),
                          QStringLiteral("Error"), MessageStyle::Critical);
        return;
    }
    // The fields stay the live settings for this run whether or not the file takes them.
    (void)WriteExecuterSettings(SettingsFile(), executerSettings());
    HideToOwner(this);
}

// QDialog sends Escape and a close request here. The base version is not called; Command1_Click
// restores the fields and does the hiding.
void OptionsDialog::reject() {
    Command1_Click();
}

} // namespace cartolux
