#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cartolux {

// What the parenthesised tags of a game's name say, as the No-Intro naming writes them:
// "Title (USA, Europe) (En,Fr,De) (Rev 2) (Beta)".
struct NameTags {
    std::string title;                  // the name with every tag taken away
    std::vector<std::string> regions;   // "USA", "Europe", "World", ...
    std::vector<std::string> languages; // "En", "Fr", ...: the language tag, else the regions'
    std::vector<unsigned> revision;     // "Rev 2" gives {2}, "v1.1" {1, 1}; empty for none
    bool prerelease = false;            // Beta, Proto, Demo or Sample
};

[[nodiscard]] NameTags ReadNameTags(std::string_view name);

// The name with its parenthesised tags taken away and its blanks tidied, what the games of a
// group without a parent have in common: "Game (USA) (Rev 1)" gives "Game".
[[nodiscard]] std::string UntaggedTitle(std::string_view name);

// The languages a region's games are in when their name gives none; none for a region that
// speaks many, such as Europe, or that we do not know.
[[nodiscard]] std::vector<std::string> RegionLanguages(std::string_view region);

} // namespace cartolux
