#include "dat/CloneGroups.h"

#include "dat/NameTags.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace cartolux {

namespace {

bool NamesParents(const DatFile& dat) {
    return std::ranges::any_of(dat.games,
                               [](const DatGame& game) { return !game.cloneOf.empty(); });
}

// The first parent up the chain of cloneof; a chain that loops or leaves the DAT ends where it
// does.
std::string ParentOf(const DatFile& dat, std::size_t game,
                     const std::unordered_map<std::string_view, std::size_t>& byName) {
    std::size_t at = game;
    for (std::size_t step = 0; step <= dat.games.size(); ++step) {
        const std::string& parent = dat.games[at].cloneOf;
        if (parent.empty())
            return dat.games[at].name;
        const auto found = byName.find(parent);
        if (found == byName.end())
            return parent;
        at = found->second;
    }
    return dat.games[at].name;
}

} // namespace

std::vector<std::vector<std::size_t>> CloneGroups(const DatFile& dat) {
    std::unordered_map<std::string_view, std::size_t> byName;
    for (std::size_t g = 0; g < dat.games.size(); ++g)
        byName.try_emplace(dat.games[g].name, g);
    const bool byParents = NamesParents(dat);
    std::vector<std::vector<std::size_t>> groups;
    std::unordered_map<std::string, std::size_t> groupOf;
    for (std::size_t g = 0; g < dat.games.size(); ++g) {
        std::string key = byParents ? ParentOf(dat, g, byName) : UntaggedTitle(dat.games[g].name);
        const auto [at, fresh] = groupOf.try_emplace(std::move(key), groups.size());
        if (fresh)
            groups.emplace_back();
        groups[at->second].push_back(g);
    }
    return groups;
}

} // namespace cartolux
