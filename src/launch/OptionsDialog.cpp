/*
 * Lays out the modal options window in code: a fixed-size dialog with one group box holding two
 * labelled edit fields, filled with the default executer path and parameters.
 */
#include "launch/OptionsDialog.h"

#include "shell/Settings.h"
#include "shell/Twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace cartolux {

// CustomizeWindowHint drops the default title bar buttons, leaving just the title. Each widget
// gets a parent, so Qt deletes them with the dialog.
OptionsDialog::OptionsDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);
    setFixedSize(TwipsRect(this, 0, 0, 5175, 5400).size());

    auto* programs = new QGroupBox(QStringLiteral("Programs"), this);
    programs->setGeometry(TwipsRect(this, 360, 720, 4455, 1935));

    // From here on positions count from the group box's corner, as it is the parent.
    auto* pathLabel = new QLabel(QStringLiteral("ROM executer:"), programs);
    pathLabel->setGeometry(TwipsRect(this, 120, 360, 4215, 255));
    Text1 = new QLineEdit(QString::fromLatin1(kDefaultExecuterPath), programs);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwipsRect(this, 120, 600, 3975, 375));

    auto* commandLabel = new QLabel(QStringLiteral("Parameters:"), programs);
    commandLabel->setGeometry(TwipsRect(this, 120, 1080, 3975, 255));
    Text2 = new QLineEdit(QString::fromLatin1(kDefaultExecuterCommand), programs);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(TwipsRect(this, 120, 1320, 3975, 375));
}

} // namespace cartolux
