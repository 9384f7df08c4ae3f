#pragma once

#include <QIcon>
#include <QPixmap>

namespace cartolux {

// The toolbar's pictures, by their number in the toolbar's picture list.
enum class ToolbarPicture { Properties = 1, LargeIcons, SmallIcons, List, Details, Run, Tools };

// All pictures are drawn here, for this program, so none is borrowed.
QIcon ToolbarIcon(ToolbarPicture picture);
QIcon RowIcon();          // a cartridge, shown for every ROM of the list
QIcon PatchedRowIcon();   // the cartridge with a patch mark, for a ROM Run patches
QIcon WarningRowIcon();   // the cartridge with a warning mark, for a header read two ways
QPixmap AboutPicture();   // the About box's picture
QPixmap RomInfoPicture(); // 30 x 25, heads the header editor and the Properties ROM tab
QIcon ApplicationIcon();

} // namespace cartolux
