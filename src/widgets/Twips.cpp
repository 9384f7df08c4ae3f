/*
 * Converts design measures in twips to pixels and back at a screen's logical DPI, and centres
 * windows by way of the same units.
 */
#include "widgets/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace cartolux {

namespace {
constexpr double kTwipsPerInch = 1440.0;
}

int TwipsToPixels(int twips, double dpi) {
    // At 96 DPI a pixel is 15 twips: 100 twips are 6.67 pixels and give 7, which convert back to
    // 105, so a round trip need not be exact.
    return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

int PixelsToTwips(int pixels, double dpi) {
    return static_cast<int>(std::lround(pixels * kTwipsPerInch / dpi));
}

double LogicalDpi(const QWidget* widget) {
    const QScreen* screen =
        widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    // The vertical DPI serves both directions, and 96 stands in when there is no screen at all.
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

QRect TwipsRect(const QWidget* widget, int left, int top, int width, int height) {
    const double dpi = LogicalDpi(widget);
    return {TwipsToPixels(left, dpi), TwipsToPixels(top, dpi), TwipsToPixels(width, dpi),
            TwipsToPixels(height, dpi)};
}

// Rounds the difference first and halves it as an integer, toward zero: 1001 gives 500, and -1001,
// for a window larger than the screen, gives -500.
int CentredStart(double screenTwips, double windowTwips) {
    // Banker's rounding, as the whole-number conversion of the original rule does.
    return static_cast<int>(std::nearbyint(screenTwips - windowTwips)) / 2;
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const double dpi = LogicalDpi(window);
    const QRect area = screen->geometry();
    // move() places a window by its frame, so the frame's size is the one to centre.
    const QRect frame = window->frameGeometry();
    const int left =
        CentredStart(PixelsToTwips(area.width(), dpi), PixelsToTwips(frame.width(), dpi));
    const int top =
        CentredStart(PixelsToTwips(area.height(), dpi), PixelsToTwips(frame.height(), dpi));
    // The start counts from the screen's own corner, so that corner is added: on a second screen
    // beginning at x 1920, a start of 300 pixels becomes 2220.
    window->move(area.left() + TwipsToPixels(left, dpi), area.top() + TwipsToPixels(top, dpi));
}

} // namespace cartolux
