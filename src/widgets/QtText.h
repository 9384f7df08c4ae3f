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

} // namespace cartolux
