/*
 * Converts between byte strings and QString: paths through QFile's name encoding, texts as UTF-8,
 * and mixed bytes by first turning them into UTF-8.
 */
#include "widgets/QtText.h"

#include "common/TextHelpers.h"
#include "header/AnsiCodePage.h"

#include <QFile>

namespace cartolux {

std::string PathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString PathText(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

QString Utf8Text(std::string_view utf8) {
    // The size is passed because a string_view need not end in a zero byte.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString ReadableText(std::string_view bytes) {
    std::string readable;
    while (!bytes.empty()) {
        // Has to be at least 1, or the loop would not end. For the bytes 41 E9 42 it is 1 each
        // time, and E9 alone is converted, giving "AéB".
        const std::size_t length = Utf8CharacterLength(bytes);
        const auto lead = static_cast<unsigned char>(bytes.front());
        // A byte of its own past ASCII starts no well-formed sequence.
        if (length == 1 && lead >= 0x80)
            readable += AnsiToUtf8(bytes.substr(0, 1));
        else
            readable += bytes.substr(0, length);
        bytes.remove_prefix(length);
    }
    return Utf8Text(readable);
}

} // namespace cartolux
