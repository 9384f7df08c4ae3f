#include "shell/DroppedFolder.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace cartolux {

std::optional<QString> DroppedFolder(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return std::nullopt;
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isDir())
        return std::nullopt;
    return url.toLocalFile();
}

} // namespace cartolux
