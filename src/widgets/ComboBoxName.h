#pragma once

#include <QString>

class QComboBox;

namespace cartolux {

// Makes a screen reader hear a list box by its name, its accessible name or else the caption
// that labels it, and the entry it shows as its value. On this desktop the toolkit names a list
// box by that entry alone, so one without a caption on screen is heard as "/" or "All". Called
// as the box is made, before anything is asked of it; `name`, when given, is its accessible name.
void HearComboBoxByName(QComboBox* box, const QString& name = QString());

} // namespace cartolux
