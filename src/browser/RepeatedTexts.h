#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cartolux {

// Cell texts that many rows share (sizes, types, licensees, versions, header notes), each kept
// once with its text for the views and its sort key; a row holds their numbers.
class RepeatedTexts {
public:
    // The number of the UTF-8 text, kept the first time it is seen.
    std::uint32_t add(const std::string& utf8);
    const QString& text(std::uint32_t number) const { return entries_[number].text; }
    std::string_view key(std::uint32_t number) const { return entries_[number].key; }
    void clear();

private:
    struct Entry {
        QString text;
        std::string key;
    };

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::uint32_t> numbers_;
};

} // namespace cartolux
