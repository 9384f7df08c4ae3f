#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace cartolux {

// The core keeps paths as the file system's bytes and texts as UTF-8; these cross to the
// toolkit's text and back.
std::string PathBytes(const QString& path);
QString PathText(const std::string& bytes);
QString Utf8Text(std::string_view utf8);

// Bytes that need not be UTF-8 (a file name, a settings value) in a form a person can read:
// well-formed UTF-8 as it is, each other byte as its Windows-1252 character.
QString ReadableText(std::string_view bytes);

} // namespace cartolux
