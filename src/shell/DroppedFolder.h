#pragma once

#include <optional>
#include <string>

class QMimeData;

namespace cartolux {

// The folder a drag carries, as the bytes of its path: one local folder and nothing else; files,
// several items and places that are no folder carry none.
std::optional<std::string> DroppedFolder(const QMimeData* data);

} // namespace cartolux
