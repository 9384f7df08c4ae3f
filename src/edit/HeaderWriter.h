#pragma once

#include "common/FileIdentity.h"
#include "edit/FileChange.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cartolux {

// The header editor's controls as the user left them. A list is its index, kNoChoice where
// nothing is selected, or nothing where the user left it as it was filled.
struct HeaderFields {
    std::string title; // UTF-8, as typed
    std::optional<int> romSize;
    std::optional<int> romType;
    std::optional<int> sram;
    std::optional<int> country;
    std::optional<int> licensee; // position in the licensee choice list
    std::string version;         // as typed
};

// Writes title, ROM size, type, SRAM, country, licensee and version into the one header the
// locator finds, changing no other byte. Every check comes before the first byte is written:
// the file must still be the one `seen` when the editor was filled, and the located header must
// agree with the file's size and the scored reading. A failed write puts the old bytes back, so
// a file is changed whole or not at all; the journal keeps the change first. A list the user left
// as it was, or an SRAM or country list without a selection, keeps the byte the file has: a list
// showing a fallback entry for a code it lacks, or the licensee of an extended maker code, never
// rewrites that byte.
ChangeOutcome WriteHeaderFields(const std::string& path, const HeaderFields& fields,
                                const std::optional<FileIdentity>& seen = std::nullopt,
                                const ChangeConfirmation& confirm = {},
                                const PositionalWrite& write = {});

// The title as stored: upper case, padded with blanks to 21 bytes of the code page; nothing
// when it is longer or holds a character the code page lacks.
std::optional<std::string> StoredTitle(std::string_view utf8);

// A version text of digits only, 0 to 255.
std::optional<std::uint8_t> VersionByte(std::string_view text);

} // namespace cartolux
