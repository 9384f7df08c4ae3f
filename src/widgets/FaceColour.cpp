/*
 * Copies a widget's Button and ButtonText colours over Base and Text in its own palette, group by
 * group, so the disabled look follows the button's disabled colours.
 */
#include "widgets/FaceColour.h"

#include <QPalette>
#include <QWidget>

namespace cartolux {

void ShowOnFace(QWidget* box) {
    QPalette palette = box->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Button));
        palette.setColor(group, QPalette::Text, palette.color(group, QPalette::ButtonText));
    }
    box->setPalette(palette);
}

} // namespace cartolux
