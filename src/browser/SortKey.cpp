/*
 * Walks the UTF-16 text once, folding each unit's case and appending its UTF-8 bytes to the key.
 */
#include "browser/SortKey.h"

#include <QChar>

namespace cartolux {

namespace {

// U+00E9 takes the two-byte branch: 0xC0 | 3, then 0x80 | 0x29, which gives C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string SortKey(QStringView text) {
    std::string key;
    key.reserve(static_cast<std::size_t>(text.size()));
    char16_t last = 0;
    for (const QChar unit : text) {
        const char16_t ch = unit.unicode();
        char32_t ucs4 = ch;
        // The high half was already written by itself as three bytes; the low half then adds the
        // whole pair's folded character, so a pair yields two entries.
        if (QChar::isLowSurrogate(ch) && QChar::isHighSurrogate(last))
            ucs4 = QChar::surrogateToUcs4(last, ch);
        last = ch;
        AppendUtf8(key, QChar::toCaseFolded(ucs4));
    }
    return key;
}

} // namespace cartolux
