#include "shell/DroppedFolder.h"

#include <QMimeData>
#include <QUrl>
#include <sys/stat.h>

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
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return path;
}

} // namespace cartolux
