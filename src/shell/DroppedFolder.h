#pragma once

#include <QString>
#include <optional>

class QMimeData;

namespace cartolux {

// The folder a drag carries: one local folder and nothing else; files, several items and
// places that are no folder carry none.
std::optional<QString> DroppedFolder(const QMimeData* data);

} // namespace cartolux
