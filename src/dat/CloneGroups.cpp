#include "dat/CloneGroups.h"

#include "dat/NameTags.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cartolux {

namespace {

bool NamesParents(const DatFile& dat) {
    return std::ranges::any_of(dat.games(),
                               [](const DatGame& game) { return !game.cloneOf().empty(); });
}

// The first parent up the chain of cloneof. A chain that leaves the DAT ends at the name it
// names; one that loops ends at the loop's first game in the DAT, the same for each of them.
std::string ParentOf(const DatFile& dat, std::size_t game,
                     const std::unordered_map<std::string_view, std::size_t>& byName) {
    std::vector<std::size_t> chain{game};
    for (;;) {
        const std::string_view parent = dat.games()[chain.back()].cloneOf();
        if (parent.empty())
            return std::string(dat.games()[chain.back()].name());
        const auto found = byName.find(parent);
        if (found == byName.end())
            return std::string(parent);
        const auto again = std::ranges::find(chain, found->second);
        if (again != chain.end())
            return std::string(dat.games()[*std::min_element(again, chain.end())].name());
        chain.push_back(found->second);
    }
}

} // namespace

std::vector<std::vector<std::size_t>> CloneGroups(const DatFile& dat) {
    std::unordered_map<std::string_view, std::size_t> byName;
    for (std::size_t g = 0; g < dat.games().size(); ++g)
        byName.try_emplace(dat.games()[g].name(), g);
    const bool byParents = NamesParents(dat);
    std::vector<std::vector<std::size_t>> groups;
    std::unordered_map<std::string, std::size_t> groupOf;
    for (std::size_t g = 0; g < dat.games().size(); ++g) {
        std::string key =
            byParents ? ParentOf(dat, g, byName) : UntaggedTitle(dat.games()[g].name());
        const auto [at, fresh] = groupOf.try_emplace(std::move(key), groups.size());
        if (fresh)
            groups.emplace_back();
        groups[at->second].push_back(g);
    }
    return groups;
}

} // namespace cartolux
