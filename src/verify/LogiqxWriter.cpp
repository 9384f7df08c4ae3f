/*
 * Builds the opening of a Logiqx DAT as a pugixml tree and, once the caller has hung its games
 * under the datafile node, writes the whole tree out as text.
 */
#include "verify/LogiqxWriter.h"

#include <sstream>

namespace cartolux {

pugi::xml_node StartLogiqxDat(pugi::xml_document& document, std::string_view name) {
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    // Must match the encoding LogiqxText saves in: pugixml writes a declaration already in the
    // tree as it stands.
    declaration.append_attribute("encoding") = "UTF-8";
    document.append_child(pugi::node_doctype)
        .set_value("datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
                   "\"http://www.logiqx.com/dats/datafile.dtd\"");
    pugi::xml_node datafile = document.append_child("datafile");
    pugi::xml_node header = datafile.append_child("header");
    // A string_view need not end in a zero, which pugixml's text assignment relies on.
    const std::string text(name);
    header.append_child("name").text() = text.c_str();
    header.append_child("description").text() = text.c_str();
    return datafile;
}

std::string LogiqxText(const pugi::xml_document& document) {
    std::ostringstream text;
    document.save(text, "\t", pugi::format_default, pugi::encoding_utf8);
    return text.str();
}

} // namespace cartolux
