#pragma once

class QWidget;

namespace cartolux {

// A locked box drawn in the colours of a button's face, as a grey box is in the classic light
// theme, so it keeps its contrast in a dark one.
void ShowOnFace(QWidget* box);

} // namespace cartolux
