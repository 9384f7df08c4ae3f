#include "common/IniText.h"

#include <algorithm>
#include <vector>

namespace cartolux {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One line of the text: [begin, end) is its content, next is where the following line starts.
struct Line {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t lf = text.find('\n', begin);
        const std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
        std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        if (end > begin && text[end - 1] == '\r')
            --end;
        lines.push_back({begin, end, next});
        begin = next;
    }
    return lines;
}

std::string_view ContentOf(std::string_view text, const Line& line) {
    return text.substr(line.begin, line.end - line.begin);
}

bool EndsWithLineBreak(std::string_view text, const Line& line) {
    return text[line.next - 1] == '\n';
}

// New lines take the file's own line end; a file without one gets LF.
std::string_view LineEndOf(std::string_view text) {
    const std::size_t lf = text.find('\n');
    return lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
}

// Ends a last line that has no LF. A CR already there only needs the LF, or it would join the
// line's value.
std::string_view LineEndCompleting(std::string_view text, std::string_view lineEnd) {
    return text.ends_with('\r') ? "\n" : lineEnd;
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool IsQuoted(std::string_view value) {
    return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

std::string_view Unquoted(std::string_view value) {
    return IsQuoted(value) ? value.substr(1, value.size() - 2) : value;
}

// Reading drops surrounding blanks and one pair of quotes; one more pair keeps them.
std::string Stored(std::string_view value) {
    const bool losesBlanks = !value.empty() && (kBlanks.find(value.front()) != kBlanks.npos ||
                                                kBlanks.find(value.back()) != kBlanks.npos);
    if (losesBlanks || IsQuoted(value))
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

std::string_view ByteOrderMarkOf(std::string_view text) {
    return text.starts_with(kByteOrderMark) ? kByteOrderMark : std::string_view();
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// The name of the section that the line opens, if it is a "[name]" line.
std::optional<std::string_view> SectionOf(std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    const std::size_t close = line.rfind(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return TrimBlanks(line.substr(1, close - 1));
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

// The "key=value" a line holds; comments, section lines and lines without "=" hold none.
std::optional<Entry> EntryOf(std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() == ';' || line.front() == '[')
        return std::nullopt;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return Entry{TrimBlanks(line.substr(0, equals)), Unquoted(TrimBlanks(line.substr(equals + 1)))};
}

// Sections of the same name count as one, read in file order; a new key goes to the end of
// the first of them.
struct KeyPlace {
    std::optional<std::size_t> entryLine; // the first line that sets the key
    std::string_view value;
    std::optional<std::size_t> sectionEnd; // last non-blank line of the first such section
};

KeyPlace FindKey(std::string_view text, const std::vector<Line>& lines, std::string_view section,
                 std::string_view key) {
    KeyPlace place;
    bool inSection = false;
    bool inFirstSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view content = ContentOf(text, lines[i]);
        if (const auto name = SectionOf(content)) {
            inSection = SameName(*name, section);
            inFirstSection = inSection && !place.sectionEnd;
            if (inFirstSection)
                place.sectionEnd = i;
            continue;
        }
        if (!inSection)
            continue;
        if (inFirstSection && !TrimBlanks(content).empty())
            place.sectionEnd = i;
        if (const auto entry = EntryOf(content); entry && SameName(entry->key, key)) {
            place.entryLine = i;
            place.value = entry->value;
            return place;
        }
    }
    return place;
}

std::string Spliced(std::string_view text, std::size_t from, std::size_t to,
                    std::string_view insert) {
    std::string result(text.substr(0, from));
    result += insert;
    result += text.substr(to);
    return result;
}

std::string AssignedAfterMark(std::string_view text, std::string_view section, std::string_view key,
                              std::string_view value) {
    const std::vector<Line> lines = SplitLines(text);
    const KeyPlace place = FindKey(text, lines, section, key);
    const std::string_view lineEnd = LineEndOf(text);
    const std::string entry = std::string(key) + "=" + Stored(value);

    if (place.entryLine) {
        const Line& line = lines[*place.entryLine];
        return Spliced(text, line.begin, line.end, entry);
    }
    if (place.sectionEnd) {
        const Line& line = lines[*place.sectionEnd];
        std::string insert =
            EndsWithLineBreak(text, line) ? "" : std::string(LineEndCompleting(text, lineEnd));
        insert += entry;
        insert += lineEnd;
        return Spliced(text, line.next, line.next, insert);
    }
    std::string result(text);
    if (!result.empty() && result.back() != '\n')
        result += LineEndCompleting(text, lineEnd);
    result += "[" + std::string(section) + "]";
    result += lineEnd;
    result += entry;
    result += lineEnd;
    return result;
}

} // namespace

std::optional<std::string> ProfileLookup(std::string_view text, std::string_view section,
                                         std::string_view key) {
    text.remove_prefix(ByteOrderMarkOf(text).size());
    const KeyPlace place = FindKey(text, SplitLines(text), section, key);
    if (!place.entryLine)
        return std::nullopt;
    return std::string(place.value);
}

// Only a first mark is one: a second is text to the lookup, and stays so.
std::string ProfileAssign(std::string_view text, std::string_view section, std::string_view key,
                          std::string_view value) {
    const std::string_view mark = ByteOrderMarkOf(text);
    return std::string(mark) + AssignedAfterMark(text.substr(mark.size()), section, key, value);
}

} // namespace cartolux
