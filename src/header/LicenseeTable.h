#pragma once

#include "header/FieldDecoders.h"

#include <string>

namespace cartolux {

// Name of the company behind licensee code 0 to 255; unlisted codes give "Unknown License".
std::string LicenseeText(int licenseeCode, FieldWording wording);

} // namespace cartolux
