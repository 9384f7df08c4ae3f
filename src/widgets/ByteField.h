#pragma once

#include <string>

class QLineEdit;

namespace cartolux {

// A text field that shows bytes which need not be UTF-8 and gives them back unchanged as long
// as the user leaves the text alone, so a value that is only shown and saved again keeps its
// bytes. Edited text gives its UTF-8.
void SetFieldBytes(QLineEdit* field, const std::string& bytes);
[[nodiscard]] std::string FieldBytes(const QLineEdit* field);

} // namespace cartolux
