#pragma once

#include <QtCore/qnamespace.h>

class QLabel;
class QString;
class QWidget;

namespace cartolux {

// Widens a label or button whose caption its designed width cannot hold in the toolkit's font,
// keeping the given edge where it was; a caption that fits leaves the design's width alone.
void WidenToCaption(QWidget* control, Qt::Edge keptEdge = Qt::LeftEdge);

// Shows as much of the text as the label holds, ending in "…" when cut, with the whole text
// in the tooltip then.
void SetElidedText(QLabel* label, const QString& text);

} // namespace cartolux
