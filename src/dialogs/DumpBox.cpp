#include "dialogs/DumpBox.h"

#include <QFontDatabase>

namespace cartolux {

DumpBox::DumpBox(QWidget* parent)
    : QPlainTextEdit(parent) {
    setReadOnly(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWordWrapMode(QTextOption::WrapAnywhere);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgb(192, 192, 192); }"));
}

void DumpBox::setText(const QString& text) {
    text_ = text;
    setPlainText(text);
}

} // namespace cartolux
