/*
 * Splits a command line in one pass over its characters, with the open quote, the word so far and
 * whether a word has begun as its state. Quotes switch the state without ending the word, so a"b
 * c"d comes out as the single word ab cd.
 */
#include "launch/ShellWords.h"

namespace cartolux {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// The characters a backslash escapes inside double quotes; before any other it stays itself.
bool EscapableInDoubleQuotes(char c) {
    return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n';
}

} // namespace

std::optional<std::vector<std::string>> SplitShellWords(std::string_view text) {
    enum class Quote { None, Single, Double };
    std::vector<std::string> words;
    std::string word;
    bool inWord = false; // also true for a word that is only a pair of quotes
    Quote quote = Quote::None;

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Comes before the backslash test, since a backslash inside single quotes is a plain
        // character.
        if (quote == Quote::Single) {
            if (c == '\'')
                quote = Quote::None;
            else
                word += c;
            continue;
        }
        if (c == '\\') {
            if (i + 1 == text.size())
                return std::nullopt;
            const char next = text[i + 1];
            const bool escapes = quote == Quote::None || EscapableInDoubleQuotes(next);
            // Only the backslash is taken; the next round handles the character after it, so "a\b"
            // in double quotes keeps all three characters.
            if (!escapes) {
                word += c;
                continue;
            }
            ++i;
            // The word state stays untouched, so a joined line neither starts an empty word nor
            // ends the current one.
            if (next == '\n') // backslash-newline joins two lines and leaves nothing
                continue;
            inWord = true;
            word += next;
            continue;
        }
        if (quote == Quote::Double) {
            if (c == '"')
                quote = Quote::None;
            else
                word += c;
            continue;
        }
        if (IsBlank(c)) {
            if (inWord)
                words.push_back(std::move(word));
            // The word may just have been moved from, so it is cleared before it is filled again.
            word.clear();
            inWord = false;
            continue;
        }
        // Set before the quote is looked at, so that '' or "" still yields an empty argument.
        inWord = true;
        if (c == '\'')
            quote = Quote::Single;
        else if (c == '"')
            quote = Quote::Double;
        else
            word += c;
    }
    if (quote != Quote::None)
        return std::nullopt;
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

} // namespace cartolux
