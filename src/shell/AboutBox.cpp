/*
 * Lays out a fixed-size modal box once, in its constructor: a picture at the left, a column of
 * labels beside it and an OK button at the top right. Positions are in twips, which TwipsRect
 * turns into pixels for this widget. The labels and the button are children of the box, so Qt
 * deletes them with it.
 */
#include "shell/AboutBox.h"

#include "common/Version.h"
#include "widgets/HideToOwner.h"
#include "widgets/Icons.h"
#include "widgets/Twips.h"

#include <QLabel>
#include <QPushButton>

namespace cartolux {

namespace {
constexpr int kBoxWidth = 5865;
constexpr int kBoxHeight = 4230;
constexpr int kMargin = 240;
// Just right of the picture, so the longest line fits the box in the toolkit's font.
constexpr int kLabelLeft = 1320;
constexpr int kNameWidth = 2760; // up to the OK button
// What is left beside the picture once the right margin is kept: 5865 - 1320 - 240 = 4305.
constexpr int kLineWidth = kBoxWidth - kLabelLeft - kMargin;
constexpr int kLineHeight = 255;
} // namespace

// CustomizeWindowHint drops the default window buttons, so only the title bar asked for here
// remains.
AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("About"));
    setModal(true);
    setFixedSize(TwipsRect(this, 0, 0, kBoxWidth, kBoxHeight).size());

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(AboutPicture());
    Picture1->move(TwipsRect(this, 240, 240, 0, 0).topLeft());
    // The rectangle above gave only a position; the size comes from the pixmap.
    Picture1->adjustSize();

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwipsRect(this, 4440, 240, 1215, 375));
    // Enter presses it as well.
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &AboutBox::Command1_Click);

    QLabel* name = addLine(QStringLiteral("Cartolux"), 240);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    name->setFont(bold);
    // Replaces the geometry from addLine: higher for the larger font, and narrower so that it ends
    // at 4080, before the button at 4440.
    name->setGeometry(TwipsRect(this, kLabelLeft, 240, kNameWidth, 375));
    addLine(QStringLiteral("Version ") + QLatin1String(kVersion), 720);
    addLine(QStringLiteral("Copyright (C) 2026 the Cartolux developers."), 1200);
    addLine(QStringLiteral("All rights reserved."), 1200 + kLineHeight);
    addLine(QStringLiteral("Please Send Comments And Bug Reports To:"), 2160);
    addLine(QString(), 2160 + kLineHeight);
    addLine(QStringLiteral("bugs@cartolux.example"), 2160 + 2 * kLineHeight);
}

// Takes top in twips; the text gets one line's height, so a longer text would be cut, not wrapped.
QLabel* AboutBox::addLine(const QString& text, int top) {
    auto* label = new QLabel(text, this);
    label->setGeometry(TwipsRect(this, kLabelLeft, top, kLineWidth, kLineHeight));
    return label;
}

void AboutBox::Command1_Click() {
    HideToOwner(this);
}

} // namespace cartolux
