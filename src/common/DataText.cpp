/*
 * Turns raw text into CSV fields, JSON strings and objects, and text made of characters XML
 * accepts. The JSON string code copies runs of plain bytes whole and looks closer only at the byte
 * that ends a run; bytes that form no UTF-8 character become U+FFFD there and in the XML text.
 * Objects are written piece by piece onto the end of a caller's string, from the opening brace to
 * a closing call that the caller must make.
 */
#include "common/DataText.h"

#include "common/TextHelpers.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace cartolux {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr unsigned char kFirstNonControl = 0x20;
constexpr unsigned char kFirstNonAscii = 0x80;

// The bytes a JSON string holds as they are: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> kPlainInJson = [] {
    std::array<bool, 256> plain{};
    // DEL (0x7F) falls within this range and is written as it is, which JSON allows.
    for (std::size_t byte = kFirstNonControl; byte < kFirstNonAscii; ++byte)
        plain[byte] = byte != '"' && byte != '\\';
    return plain;
}();

// How many bytes at the start of the text go into JSON as they are.
std::size_t PlainLength(std::string_view text) {
    std::size_t length = 0;
    // Without the cast, a byte from 0x80 up would be a negative index where char is signed.
    while (length < text.size() && kPlainInJson[static_cast<unsigned char>(text[length])])
        ++length;
    return length;
}

} // namespace

std::string CsvField(std::string_view field) {
    // A spreadsheet takes a cell that begins like a formula for one, and runs it.
    const bool formula =
        !field.empty() && std::string_view("=+-@").find(field.front()) != std::string_view::npos;
    if (!formula && field.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(field);
    // The apostrophe goes inside the quotes, so =1+2 becomes "'=1+2", while a,b becomes just
    // "a,b".
    std::string quoted = formula ? "\"'" : "\"";
    for (const char c : field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// Appends to `out` and keeps what it holds. `text` must not point into `out`, whose buffer may
// move as it grows.
void AppendJsonString(std::string& out, std::string_view text) {
    std::size_t plain = PlainLength(text);
    // Most texts are plain throughout, as keys, hashes and most names are: one write each.
    if (plain == text.size()) {
        const std::size_t at = out.size();
        out.resize(at + text.size() + 2);
        char* const json = out.data() + at;
        json[0] = '"';
        std::memcpy(json + 1, text.data(), text.size());
        json[text.size() + 1] = '"';
        return;
    }
    out += '"';
    // Each turn writes a plain run, then the one character that stopped it. For a"b that is a,
    // then \", then b, after which the text is empty and the loop ends.
    for (;;) {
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
        plain = PlainLength(text);
    }
    out += '"';
}

std::string JsonString(std::string_view text) {
    std::string json;
    json.reserve(text.size() + 2);
    AppendJsonString(json, text);
    return json;
}

// Only characters XML cannot hold are replaced; markup such as & and < passes through unchanged.
std::string XmlCharacters(std::string_view text) {
    std::string xml;
    xml.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = Utf8CharacterLength(text);
        const auto byte = static_cast<unsigned char>(text.front());
        const bool control =
            byte < kFirstNonControl && byte != '\t' && byte != '\n' && byte != '\r';
        // U+FFFE and U+FFFF are no characters to XML either.
        const bool nonCharacter =
            text.substr(0, length) == "\xEF\xBF\xBE" || text.substr(0, length) == "\xEF\xBF\xBF";
        if ((length == 1 && (byte >= kFirstNonAscii || control)) || nonCharacter)
            xml += kReplacementCharacter;
        else
            xml += text.substr(0, length);
        text.remove_prefix(length);
    }
    return xml;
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

// `json` goes in as it stands, so it must already be valid JSON; text() is the one that quotes and
// escapes its value.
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

// Members keep the order of the span, repeated keys included; an empty span gives {}.
std::string JsonObject(std::span<const JsonMember> members) {
    std::string object;
    JsonObjectWriter writer(object);
    for (const JsonMember& member : members)
        writer.member(member.key, member.value);
    writer.end();
    return object;
}

} // namespace cartolux
