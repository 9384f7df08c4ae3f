/*
 * A read-only, fixed-pitch text box that wraps at any character and keeps its own copy of the text
 * beside the one in its document.
 */
#include "dialogs/DumpBox.h"

#include "widgets/FaceColour.h"

#include <QFontDatabase>

namespace cartolux {

DumpBox::DumpBox(QWidget* parent)
    : QPlainTextEdit(parent) {
    setReadOnly(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWordWrapMode(QTextOption::WrapAnywhere);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ShowOnFace(this);
}

void DumpBox::setText(const QString& text) {
    text_ = text;
    setPlainText(text);
}

} // namespace cartolux
