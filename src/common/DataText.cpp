#include "common/DataText.h"

#include "common/TextHelpers.h"

#include <algorithm>
#include <cstdio>

namespace cartolux {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr unsigned char kFirstNonControl = 0x20;
constexpr unsigned char kFirstNonAscii = 0x80;

} // namespace

std::string CsvField(std::string_view field) {
    // A spreadsheet takes a cell that begins like a formula for one, and runs it.
    const bool formula =
        !field.empty() && std::string_view("=+-@").find(field.front()) != std::string_view::npos;
    if (!formula && field.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(field);
    std::string quoted = formula ? "\"'" : "\"";
    for (const char c : field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string JsonString(std::string_view text) {
    // Printable ASCII, as keys and most names are, goes as it is: a report writes many.
    const bool plain = std::ranges::none_of(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < kFirstNonControl || byte >= kFirstNonAscii || byte == '"' || byte == '\\';
    });
    if (plain) {
        std::string json;
        json.reserve(text.size() + 2);
        json += '"';
        json += text;
        json += '"';
        return json;
    }
    std::string json = "\"";
    while (!text.empty()) {
        const std::size_t length = Utf8CharacterLength(text);
        const auto byte = static_cast<unsigned char>(text.front());
        if (length > 1) {
            json += text.substr(0, length);
        } else if (byte >= kFirstNonAscii) {
            json += kReplacementCharacter;
        } else if (byte == '"' || byte == '\\') {
            json += '\\';
            json += static_cast<char>(byte);
        } else if (byte < kFirstNonControl) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
            json += escaped;
        } else {
            json += static_cast<char>(byte);
        }
        text.remove_prefix(length);
    }
    return json + '"';
}

std::string JsonObject(std::span<const JsonMember> members) {
    std::string object = "{";
    for (const JsonMember& member : members) {
        if (&member != &members.front())
            object += ", ";
        object += JsonString(member.key) + ": " + member.value;
    }
    return object + '}';
}

} // namespace cartolux
