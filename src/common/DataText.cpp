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

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    while (!text.empty()) {
        // Printable ASCII, as keys and most names are, goes in runs: a report writes many.
        const auto special = std::ranges::find_if(text, [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < kFirstNonControl || byte >= kFirstNonAscii || byte == '"' || byte == '\\';
        });
        const auto plain = static_cast<std::size_t>(special - text.begin());
        out += text.substr(0, plain);
        text.remove_prefix(plain);
        if (text.empty())
            break;
        const std::size_t length = Utf8CharacterLength(text);
        const auto byte = static_cast<unsigned char>(text.front());
        if (length > 1) {
            out += text.substr(0, length);
        } else if (byte >= kFirstNonAscii) {
            out += kReplacementCharacter;
        } else if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
            out += escaped;
        }
        text.remove_prefix(length);
    }
    out += '"';
}

std::string JsonString(std::string_view text) {
    std::string json;
    json.reserve(text.size() + 2);
    AppendJsonString(json, text);
    return json;
}

JsonObjectWriter::JsonObjectWriter(std::string& out)
    : out_(out) {
    out_ += '{';
}

void JsonObjectWriter::key(std::string_view key) {
    if (!first_)
        out_ += ", ";
    first_ = false;
    AppendJsonString(out_, key);
    out_ += ": ";
}

void JsonObjectWriter::member(std::string_view key, std::string_view json) {
    this->key(key);
    out_ += json;
}

void JsonObjectWriter::text(std::string_view key, std::string_view text) {
    this->key(key);
    AppendJsonString(out_, text);
}

void JsonObjectWriter::end() {
    out_ += '}';
}

std::string JsonObject(std::span<const JsonMember> members) {
    std::string object;
    JsonObjectWriter writer(object);
    for (const JsonMember& member : members)
        writer.member(member.key, member.value);
    writer.end();
    return object;
}

} // namespace cartolux
