#pragma once

class QAbstractButton;

namespace cartolux {

// Makes a screen reader read a checkable button as a radio button: one of a group of which
// exactly one is on, as the toolbar's view buttons are.
void ReadAsRadioButton(QAbstractButton* button);

} // namespace cartolux
