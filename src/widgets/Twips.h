#pragma once

#include <QRect>

class QWidget;

namespace cartolux {

// Places and sizes are designed in twips, 1440 to the logical inch of the screen.
int TwipsToPixels(int twips, double dpi);
int PixelsToTwips(int pixels, double dpi);
double LogicalDpi(const QWidget* widget);
QRect TwipsRect(const QWidget* widget, int left, int top, int width, int height);

// Where a window of this extent starts when centred on a screen of that extent (both twips):
// the difference rounded to a whole number, then halved by integer division.
int CentredStart(double screenTwips, double windowTwips);

// Moves a top-level window to the centre of its screen by the rule above.
void CentreOnScreen(QWidget* window);

} // namespace cartolux
