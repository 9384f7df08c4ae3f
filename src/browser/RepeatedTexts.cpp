/*
 * Numbers distinct texts in the order first seen; a number is an index into entries_, so both
 * containers are cleared together and numbers given out earlier become invalid.
 */
#include "browser/RepeatedTexts.h"

#include "browser/SortKey.h"
#include "widgets/QtText.h"

namespace cartolux {

std::uint32_t RepeatedTexts::add(const std::string& utf8) {
    const auto [found, added] =
        numbers_.try_emplace(utf8, static_cast<std::uint32_t>(entries_.size()));
    if (added) {
        QString text = Utf8Text(utf8);
        std::string key = SortKey(text);
        entries_.push_back({std::move(text), std::move(key)});
    }
    return found->second;
}

void RepeatedTexts::clear() {
    entries_.clear();
    numbers_.clear();
}

} // namespace cartolux
