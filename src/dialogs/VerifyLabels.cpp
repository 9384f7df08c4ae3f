/*
 * Puts the verification texts of one ROM into a dialog's labels. The SHA-1 is split over two lines
 * with the unsplit text as tooltip, and the DAT caption and game are hidden together when there is
 * no DAT text.
 */
#include "dialogs/VerifyLabels.h"

#include "verify/VerifyTexts.h"
#include "widgets/QtText.h"

#include <QLabel>

namespace cartolux {

void ShowVerifyLines(const VerifyLabels& labels, const VerifyLines& lines) {
    labels.checksum->setText(Utf8Text(lines.checksum));
    labels.crc32->setText(Utf8Text(lines.crc32));
    labels.sha1->setText(Utf8Text(TwoLineHex(lines.sha1)));
    labels.sha1->setToolTip(Utf8Text(lines.sha1));
    labels.datGame->setText(Utf8Text(lines.dat.value_or("")));
    labels.datGame->setVisible(lines.dat.has_value());
    labels.datCaption->setVisible(lines.dat.has_value());
}

} // namespace cartolux
