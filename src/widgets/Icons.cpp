/*
 * Paints the program's icons and pictures with QPainter at run time. Apart from DrawChip, the
 * drawing functions work in a square of 32 by 32 units, which Drawn scales to the pixel size asked
 * for, so one drawing serves several sizes. The public functions choose a drawing and gather its
 * sizes into a QIcon, or return a single QPixmap. DrawChip's units are the pixels of the 30 by 25
 * picture that RomInfoPicture paints unscaled.
 */
#include "widgets/Icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace cartolux {

namespace {

const QColor kInk(40, 48, 64);
const QColor kShell(150, 156, 170);
const QColor kShellDark(96, 102, 118);
const QColor kLabel(232, 236, 244);
const QColor kAccent(206, 60, 60);
const QColor kGo(46, 160, 67);
const QColor kBlue(52, 110, 200);

// Lines that stand for text take the colour of the window's text, so they show on a dark
// toolbar too.
QColor TextInk() {
    // The palette is read while a picture is painted, so an icon made earlier keeps its colour
    // until it is made again.
    return QGuiApplication::palette().color(QPalette::WindowText);
}

// Runs `draw` on a transparent square of `size` pixels. At size 16 one drawing unit is half a
// pixel, so a pen of 1.2 comes out 0.6 pixels wide.
template <typename Draw> QPixmap Drawn(int size, Draw draw) {
    QPixmap pixmap(size, size);
    // A new QPixmap's contents are undefined, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    draw(painter);
    return pixmap;
}

void DrawCartridge(QPainter& p) {
    QPainterPath body;
    body.moveTo(4, 3);
    body.lineTo(28, 3);
    body.lineTo(28, 27);
    body.lineTo(24, 27);
    body.lineTo(24, 30);
    body.lineTo(8, 30);
    body.lineTo(8, 27);
    body.lineTo(4, 27);
    body.closeSubpath();
    p.setPen(QPen(kShellDark, 1.2));
    p.setBrush(kShell);
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(kLabel);
    p.drawRoundedRect(QRectF(8, 6, 16, 13), 1.5, 1.5);
    // The strip has square corners and covers the label's rounded upper ones, so only the label's
    // lower corners look round.
    p.setBrush(kAccent);
    p.drawRect(QRectF(8, 6, 16, 3.5));
    p.setBrush(kShellDark);
    // x takes 10, 13, 16 and 19, which gives four contacts.
    for (int x = 10; x <= 21; x += 3)
        p.drawRect(QRectF(x, 22, 1.6, 3.5));
}

// A yellow triangle with an exclamation mark over the lower right corner.
void DrawWarningMark(QPainter& p) {
    QPainterPath triangle;
    triangle.moveTo(23, 13);
    triangle.lineTo(32, 31);
    triangle.lineTo(14, 31);
    triangle.closeSubpath();
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(250, 200, 40));
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(21.9, 18, 2.2, 7.5), 1, 1);
    p.drawEllipse(QPointF(23, 28), 1.3, 1.3);
}

// A small blue disc with a white cross, at the lower right like the warning mark.
void DrawPatchMark(QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(60, 120, 220));
    p.drawEllipse(QPointF(24, 23), 7.5, 7.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Both bars share the disc's centre, (24, 23): 19.5 + 9 / 2 is 24 and 21.8 + 2.4 / 2 is 23.
    p.drawRect(QRectF(19.5, 21.8, 9, 2.4));
    p.drawRect(QRectF(22.8, 18.5, 2.4, 9));
}

void DrawRun(QPainter& p) {
    QPainterPath triangle;
    triangle.moveTo(9, 5);
    triangle.lineTo(27, 16);
    triangle.lineTo(9, 27);
    triangle.closeSubpath();
    p.setPen(QPen(kGo.darker(130), 1.5));
    p.setBrush(kGo);
    p.drawPath(triangle);
}

void DrawProperties(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 3, 20, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(16, 10), 2.6, 2.6);
    p.drawRoundedRect(QRectF(14, 14.5, 4, 11), 1, 1);
}

void DrawTools(QPainter& p) {
    p.setPen(QPen(kShellDark, 1.2));
    p.setBrush(kShell);
    p.drawRect(QRectF(4, 12, 17, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(kLabel);
    p.drawRect(QRectF(7, 15, 11, 7));
    // The yellow tool is drawn upright around its own origin, turned 45 degrees clockwise and then
    // moved to (22, 11), so its tip at (0, 11) lands near (14.2, 18.8). Restoring gives the caller
    // its transform back.
    p.save();
    p.translate(22, 11);
    p.rotate(45);
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(240, 190, 60));
    p.drawRect(QRectF(-2.5, -9, 5, 16));
    p.setBrush(kInk);
    QPainterPath tip;
    tip.moveTo(-2.5, 7);
    tip.lineTo(2.5, 7);
    tip.lineTo(0, 11);
    tip.closeSubpath();
    p.drawPath(tip);
    p.restore();
}

// Fills the square from 2 to 30 with `count` by `count` tiles. The gaps come off the 28 units
// first: for 2 tiles and a gap of 4 a cell is (28 - 4) / 2 = 12, and the tiles start at 2 and 18.
void DrawTiles(QPainter& p, int count, double gap) {
    const double cell = (28.0 - gap * (count - 1)) / count;
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    for (int row = 0; row < count; ++row)
        for (int col = 0; col < count; ++col)
            p.drawRect(QRectF(2 + col * (cell + gap), 2 + row * (cell + gap), cell, cell));
}

void DrawSmallIcons(QPainter& p) {
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) {
            // Set again for each entry, since the text line leaves its own brush behind.
            p.setBrush(kBlue);
            p.drawRect(QRectF(2 + col * 15, 4 + row * 9, 5, 5));
            p.setBrush(TextInk());
            // The line, 2 high from 5.5, and the square, 5 high from 4, share the middle height
            // 6.5.
            p.drawRect(QRectF(9 + col * 15, 5.5 + row * 9, 6, 2));
        }
}

void DrawList(QPainter& p) {
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 4; ++row) {
        p.setBrush(kBlue);
        p.drawRect(QRectF(3, 3 + row * 7, 5, 5));
        p.setBrush(TextInk());
        p.drawRect(QRectF(11, 4.5 + row * 7, 17, 2));
    }
}

void DrawDetails(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kShellDark);
    p.drawRect(QRectF(2, 3, 28, 4));
    p.setBrush(TextInk());
    // The last row starts at 10 + 3 * 5.5 = 26.5, and the last column ends at 22 + 8 = 30, level
    // with the end of the header bar.
    for (int row = 0; row < 4; ++row)
        for (const double x : {2.0, 13.0, 22.0})
            p.drawRect(QRectF(x, 10 + row * 5.5, 8, 2));
}

} // namespace

// A ROM chip: a dark package with pins along both long sides and a notch.
void DrawChip(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kShell);
    // Six pins a side, at x 4.5 to 24.5. The upper ones end at y 5 and the lower ones start at y
    // 20, where the body painted after them has its edges.
    for (double x = 4.5; x < 25; x += 4) {
        p.drawRect(QRectF(x, 1, 2, 4));
        p.drawRect(QRectF(x, 20, 2, 4));
    }
    p.setPen(QPen(kInk, 1));
    p.setBrush(kInk.lighter(130));
    p.drawRoundedRect(QRectF(2, 5, 26, 15), 1.5, 1.5);
    p.setBrush(kInk);
    p.drawEllipse(QRectF(4, 10.5, 4, 4));
    p.setPen(QPen(kLabel, 1.4));
    p.drawLine(QPointF(11, 12.5), QPointF(25, 12.5));
}

QIcon ToolbarIcon(ToolbarPicture picture) {
    const auto draw = [picture](QPainter& p) {
        // Each picture has its case and there is no default, so a compiler can warn when a new
        // enumerator is left out; a value without a case would give a blank icon.
        switch (picture) {
        case ToolbarPicture::Properties:
            DrawProperties(p);
            break;
        case ToolbarPicture::LargeIcons:
            DrawTiles(p, 2, 4);
            break;
        case ToolbarPicture::SmallIcons:
            DrawSmallIcons(p);
            break;
        case ToolbarPicture::List:
            DrawList(p);
            break;
        case ToolbarPicture::Details:
            DrawDetails(p);
            break;
        case ToolbarPicture::Run:
            DrawRun(p);
            break;
        case ToolbarPicture::Tools:
            DrawTools(p);
            break;
        }
    };
    QIcon icon;
    // Each size is painted on its own, so the small picture is not a shrunken copy of the large
    // one.
    icon.addPixmap(Drawn(16, draw));
    icon.addPixmap(Drawn(32, draw));
    return icon;
}

QIcon RowIcon() {
    QIcon icon;
    icon.addPixmap(Drawn(16, DrawCartridge));
    icon.addPixmap(Drawn(32, DrawCartridge));
    return icon;
}

namespace {

// The cartridge with a mark over its lower right.
QIcon MarkedRowIcon(void (*mark)(QPainter&)) {
    const auto draw = [mark](QPainter& p) {
        // The cartridge goes first, because later painting covers earlier.
        DrawCartridge(p);
        mark(p);
    };
    QIcon icon;
    icon.addPixmap(Drawn(16, draw));
    icon.addPixmap(Drawn(32, draw));
    return icon;
}

} // namespace

QIcon WarningRowIcon() {
    return MarkedRowIcon(DrawWarningMark);
}

QIcon PatchedRowIcon() {
    return MarkedRowIcon(DrawPatchMark);
}

QPixmap AboutPicture() {
    return Drawn(64, DrawCartridge);
}

QPixmap RomInfoPicture() {
    // Drawn makes only square pictures, so this one sets up its own painter.
    QPixmap pixmap(30, 25);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawChip(painter);
    return pixmap;
}

QIcon ApplicationIcon() {
    QIcon icon = RowIcon();
    icon.addPixmap(Drawn(64, DrawCartridge));
    return icon;
}

} // namespace cartolux
