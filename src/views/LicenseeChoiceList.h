#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace cartolux {

// The licensee entries of the header editor, in ascending order of code. Texts repeat, so an
// entry is known by its position, never by its text.
struct LicenseeChoice {
    std::uint8_t code;
    std::string_view text;
};

std::span<const LicenseeChoice> LicenseeChoices();

// Position of the entry with this code; a code without an entry gives 0, "No License".
int LicenseeChoicePosition(int code);

// Code of the entry at a position from 0 to 154.
std::uint8_t LicenseeChoiceCode(int position);

} // namespace cartolux
