#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace cartolux {

// The start every Logiqx XML DAT we write has: the declaration, the doctype and a header with
// the name as name and description. The games go into the node it gives, the datafile.
[[nodiscard]] pugi::xml_node StartLogiqxDat(pugi::xml_document& document, std::string_view name);

// The document as UTF-8 text, indented by tabs.
[[nodiscard]] std::string LogiqxText(const pugi::xml_document& document);

} // namespace cartolux
