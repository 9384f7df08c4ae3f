#pragma once

#include "dialogs/FileChange.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cartolux {

// The header editor's controls as the user left them.
struct HeaderFields {
    std::string title; // UTF-8, as typed
    int romSize = 0;   // list indices; kNoChoice where nothing is selected
    int romType = 0;
    int sram = 0;
    int country = 0;
    int licensee = 0;    // position in the licensee choice list
    std::string version; // as typed
};

// Writes title, ROM size, type, SRAM, country, licensee and version into the one header the
// locator finds, changing no other byte. Every check comes before the first byte is written,
// and a failed write puts the old bytes back, so a file is changed whole or not at all. An SRAM
// or country list without a selection keeps the byte the file has.
ChangeOutcome WriteHeaderFields(const std::string& path, const HeaderFields& fields);

// The title as stored: upper case, padded with blanks to 21 bytes of the code page; nothing
// when it is longer or holds a character the code page lacks.
std::optional<std::string> StoredTitle(std::string_view utf8);

// A version text of digits only, 0 to 255.
std::optional<std::uint8_t> VersionByte(std::string_view text);

} // namespace cartolux
