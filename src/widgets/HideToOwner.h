#pragma once

class QDialog;

namespace cartolux {

// Closing a dialog hides it, so its controls keep their contents, and brings the window it
// opened over to the front.
void HideToOwner(QDialog* dialog);

} // namespace cartolux
