#include "common/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace cartolux {

namespace {

// The range a sequence's second byte must lie in, which rules out overlong forms, surrogates
// and code points past U+10FFFF.
std::pair<unsigned char, unsigned char> SecondByteRange(unsigned char lead) {
    switch (lead) {
    case 0xE0:
        return {0xA0, 0xBF};
    case 0xED:
        return {0x80, 0x9F};
    case 0xF0:
        return {0x90, 0xBF};
    case 0xF4:
        return {0x80, 0x8F};
    default:
        return {0x80, 0xBF};
    }
}

constexpr unsigned char AsciiLower(char c) {
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

} // namespace

std::string TrimAtNul(std::string_view text) {
    return std::string(text.substr(0, text.find('\0')));
}

std::string TrimTrailingSpaces(std::string_view text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

void AddTrailingSlash(std::string& path) {
    if (path.empty() || path.back() != '/')
        path += '/';
}

std::size_t Utf8CharacterLength(std::string_view text) {
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 1;
    if (length == 1 || length > text.size())
        return 1;
    const auto [low, high] = SecondByteRange(lead);
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF))
            return 1;
    }
    return length;
}

std::size_t Utf8ValidLength(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // Most of a text is ASCII: eight bytes at a time.
        std::uint64_t eight = 0;
        if (text.size() - at >= sizeof eight) {
            std::memcpy(&eight, text.data() + at, sizeof eight);
            if ((eight & 0x8080808080808080ull) == 0) {
                at += sizeof eight;
                continue;
            }
        }
        const std::string_view rest = text.substr(at);
        const std::size_t length = Utf8CharacterLength(rest);
        if (length == 1 && static_cast<unsigned char>(rest[0]) >= 0x80)
            return at;
        at += length;
    }
    return at;
}

std::size_t Utf8CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (; !text.empty(); ++count)
        text.remove_prefix(Utf8CharacterLength(text));
    return count;
}

// One pass to the first byte that differs without case, through a table: a folder of 100,000
// names is sorted with this alone.
bool NameComesBefore(const std::string& a, const std::string& b) {
    static constexpr std::array<unsigned char, 256> kLower = [] {
        std::array<unsigned char, 256> lower{};
        for (std::size_t c = 0; c < lower.size(); ++c)
            lower[c] = AsciiLower(static_cast<char>(c));
        return lower;
    }();
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = kLower[static_cast<unsigned char>(a[i])];
        const unsigned char y = kLower[static_cast<unsigned char>(b[i])];
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

// The name without case, a NUL, which comes before any byte of a name, then the name itself.
void AppendNameSortKey(std::string& keys, const std::string& name) {
    for (const char c : name)
        keys += static_cast<char>(AsciiLower(c));
    keys += '\0';
    keys += name;
}

} // namespace cartolux
