#pragma once

#include <QRect>

class QString;
class QTabWidget;
class QWidget;

namespace cartolux {

// Places on a tabbed control are designed in twips from the control's own corner, tab strip
// included; the toolkit puts each page below the strip.
QWidget* AddTabPage(QTabWidget* tabs, const QString& caption);
QRect TabPlace(const QTabWidget* tabs, int left, int top, int width, int height);

} // namespace cartolux
