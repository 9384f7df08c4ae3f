#include "shell/DroppedFolder.h"

#include "common/FileExists.h"

#include <QMimeData>
#include <QUrl>

namespace cartolux {

std::optional<std::string> DroppedFolder(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return std::nullopt;
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile())
        return std::nullopt;
    // The encoded path keeps a name's bytes that are not UTF-8, which toLocalFile() would lose.
    const std::string path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
    if (!IsFolder(path))
        return std::nullopt;
    return path;
}

} // namespace cartolux
