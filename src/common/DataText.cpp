#include "common/DataText.h"

#include "common/TextHelpers.h"

#include <cstdio>

namespace cartolux {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr unsigned char kFirstNonControl = 0x20;

void AppendJsonCharacter(std::string& out, char c) {
    switch (c) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        break;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kFirstNonControl || byte == 0x7F) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
        out += escaped;
        return;
    }
    out += c;
}

} // namespace

std::string CsvField(std::string_view field) {
    std::string out = "\"";
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    while (!text.empty()) {
        const std::size_t length = Utf8CharacterLength(text);
        if (length > 1)
            out += text.substr(0, length);
        else if (static_cast<unsigned char>(text.front()) >= 0x80)
            out += kReplacementCharacter;
        else
            AppendJsonCharacter(out, text.front());
        text.remove_prefix(length);
    }
    out += '"';
    return out;
}

} // namespace cartolux
