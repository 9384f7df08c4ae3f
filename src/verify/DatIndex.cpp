/*
 * Loads DAT files with pugixml and answers, for a SHA-1, which game it belongs to and which DAT
 * named it. Each load adds to one map shared by the lookups, keyed by the hash in lower case, and
 * to a list of DAT names that the map's values point into by position. A load that fails returns
 * before touching either.
 */
#include "verify/DatIndex.h"

#include <algorithm>
#include <pugixml.hpp>

namespace cartolux {

namespace {

constexpr std::size_t kSha1HexLength = 40;

std::string LowerHex(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

// Expects text that has been through LowerHex; upper case digits are refused here.
bool IsSha1(std::string_view hex) {
    return hex.size() == kSha1HexLength && std::all_of(hex.begin(), hex.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool Fail(std::string* error, std::string reason) {
    if (error)
        *error = std::move(reason);
    return false;
}

} // namespace

bool DatIndex::load(const std::string& path, std::string* error, DatFacts* facts) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(path.c_str());
    if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error)
        return Fail(error, "cannot read it");
    if (!parsed)
        return Fail(error, std::string("no XML: ") + parsed.description() + " at byte " +
                               std::to_string(parsed.offset));
    const pugi::xml_node datafile = document.child("datafile");
    if (!datafile)
        return Fail(error, "no <datafile> element");
    DatFacts found{datafile.child("header").child_value("name"),
                   datafile.child("header").child_value("version"), 0};
    // Logiqx DATs name their entries <game>; some older ones <machine>.
    for (const pugi::xml_node game : datafile.children()) {
        const std::string_view kind = game.name();
        if (kind != "game" && kind != "machine")
            continue;
        ++found.games;
        const char* name = game.attribute("name").as_string();
        for (const pugi::xml_node rom : game.children("rom")) {
            const std::string sha1 = LowerHex(rom.attribute("sha1").as_string());
            // try_emplace keeps the first game seen for a hash, so a DAT loaded earlier wins over
            // a later one. dats_.size() is the position this DAT's name takes after the loop, so
            // nothing may be pushed in between.
            if (IsSha1(sha1))
                games_.try_emplace(sha1, Game{name, dats_.size()});
        }
    }
    // The path stands in for an empty name here, while the facts keep the name as it was found.
    dats_.push_back(found.name.empty() ? path : found.name);
    if (facts)
        *facts = std::move(found);
    return true;
}

std::optional<std::string> DatIndex::gameOf(std::string_view sha1) const {
    // Lowered as at loading, so either case is found; a malformed hash is simply not in the map.
    const auto found = games_.find(LowerHex(sha1));
    if (found == games_.end())
        return std::nullopt;
    return found->second.name;
}

std::optional<std::string> DatIndex::datOf(std::string_view sha1) const {
    const auto found = games_.find(LowerHex(sha1));
    if (found == games_.end())
        return std::nullopt;
    return dats_[found->second.dat];
}

} // namespace cartolux
