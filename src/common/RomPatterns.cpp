/*
 * Judges names by their endings alone, without opening a file. The pattern list is cut into
 * suffixes once, on the first call of MatchesRomPattern, and kept. IsChosenName asks that function
 * first, so a pattern match wins under either choice, even for a hidden name.
 */
#include "common/RomPatterns.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace cartolux {

namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() &&
           std::ranges::equal(name.substr(name.size() - suffix.size()), suffix,
                              [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

// "*.smc;*.swc" gives ".smc" and ".swc": every pattern is a star before a suffix.
std::vector<std::string> RomSuffixes() {
    std::vector<std::string> suffixes;
    const std::string_view patterns = kRomPatterns;
    for (std::size_t begin = 0; begin <= patterns.size();) {
        // The last pattern has no ";" after it: find gives npos, min turns that into the size, and
        // begin then passes the size and ends the loop. For "*.smc;*.swc" end is 5, then 11.
        const std::size_t end = std::min(patterns.find(';', begin), patterns.size());
        suffixes.emplace_back(patterns.substr(begin + 1, end - begin - 1));
        begin = end + 1;
    }
    return suffixes;
}

constexpr std::array<std::string_view, 2> kArchiveSuffixes = {".zip", ".7z"};

} // namespace

bool MatchesRomPattern(std::string_view name) {
    static const std::vector<std::string> suffixes = RomSuffixes();
    return std::ranges::any_of(
        suffixes, [&](const std::string& suffix) { return EndsWithIgnoringCase(name, suffix); });
}

bool IsArchiveName(std::string_view name) {
    return std::ranges::any_of(kArchiveSuffixes, [&](std::string_view suffix) {
        return EndsWithIgnoringCase(name, suffix);
    });
}

bool IsChosenName(std::string_view name, FileChoice choice) {
    if (MatchesRomPattern(name))
        return true;
    if (choice == FileChoice::RomPatterns)
        return false;
    const std::size_t slash = name.rfind('/');
    // For "a/.b.bin" this is ".b.bin", which is left out; for "a/" it is empty, and left out too.
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    return !last.empty() && last.front() != '.';
}

} // namespace cartolux
