#pragma once

#include <span>
#include <string>
#include <string_view>

namespace cartolux {

// One CSV field: as it is, or in double quotes (a quote inside doubled) when it holds a comma,
// a quote or a line break. A field that begins with "=", "+", "-" or "@" gets a "'" before it,
// in quotes, so that spreadsheets read it as text and never as a formula.
[[nodiscard]] std::string CsvField(std::string_view field);

// A JSON string literal of UTF-8 text: quotes, backslashes and control characters escaped.
// Paths are bytes and a JSON string is Unicode, so a byte that is no part of UTF-8 becomes
// U+FFFD.
[[nodiscard]] std::string JsonString(std::string_view text);
// The same, written onto the end of `out`, which `text` must not lie in.
void AppendJsonString(std::string& out, std::string_view text);

// Text as an XML 1.0 document may hold it, markup still to be escaped: a byte that is no part
// of UTF-8, and a character XML takes in no form (C0 controls but tab, line feed and carriage
// return; U+FFFE, U+FFFF), become U+FFFD. A file name may hold either.
[[nodiscard]] std::string XmlCharacters(std::string_view text);

// A member of a JSON object: its key, and its value already written as JSON (a JsonString, a
// number, true, false or null).
struct JsonMember {
    std::string_view key;
    std::string value;
};

// {"key": value, ...} on one line, the members in the order given.
[[nodiscard]] std::string JsonObject(std::span<const JsonMember> members);

// The same object written onto the end of a text member by member, with no text made for each:
// a report writes thousands of them.
class JsonObjectWriter {
public:
    explicit JsonObjectWriter(std::string& out);
    // A member whose value is already JSON (a number, true, false or null).
    void member(std::string_view key, std::string_view json);
    // A member whose value is the JsonString of `text`.
    void text(std::string_view key, std::string_view text);
    // Closes the object.
    void end();

private:
    void key(std::string_view key);

    std::string& out_;
    bool first_ = true;
};

} // namespace cartolux
