#include "dialogs/RomInfoDialog.h"

#include "dialogs/LicenseeChoiceList.h"
#include "shell/Twips.h"

#include <QComboBox>

namespace cartolux {

RomInfoDialog::RomInfoDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Form5"));
    setModal(true);
    setFixedSize(TwipsRect(this, 0, 0, 5175, 6015).size());

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(TwipsRect(this, 240 + 1320, 1080 + 2640, 3015, 315));
}

void RomInfoDialog::fillLicenseeChoices() {
    for (const LicenseeChoice& choice : LicenseeChoices())
        Combo1->addItem(
            QString::fromLatin1(choice.text.data(), static_cast<int>(choice.text.size())));
}

} // namespace cartolux
