#pragma once

#include "common/FileIdentity.h"
#include "header/CartHeader.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cartolux {

// One entry of a fixed choice list of the header editor and the header code it stands for.
struct CodeChoice {
    std::uint8_t code;
    std::string_view text;
};

std::span<const CodeChoice> RomSizeChoices(); // newRS
std::span<const CodeChoice> RomTypeChoices(); // newRT
std::span<const CodeChoice> SramChoices();    // newRM
std::span<const CodeChoice> CountryChoices(); // newVideo

inline constexpr int kNoChoice = -1;

// The index of the entry with this code, or `fallback` when no entry has it.
int ChoiceIndex(std::span<const CodeChoice> choices, int code, int fallback);

inline constexpr std::size_t kDumpLength = 512;

// What the header editor shows of one file, as UTF-8 text and list indices.
struct RomInfoFields {
    std::string title; // the 21 characters as read
    int romSize = 0;
    int romType = 0;
    int sram = kNoChoice;
    int country = kNoChoice;
    int licensee = 0; // position in the licensee choice list
    std::string version;
    std::string extension;   // the last three characters of the path, upper case
    std::string dump;        // one character per byte at offsets 0 to 511, "." for a zero byte
    FileIdentity identity;   // the file read, so that a write can tell it is still that file
    std::string headerCheck; // the second opinion on the header's place; empty when it agrees
};

RomInfoFields RomInfoFieldsOf(const CartHeader& header, const std::string& path,
                              std::span<const std::uint8_t, kDumpLength> firstBytes);

class ArchiveHeaderCache;
struct RomItem;

// Opens, reads and closes the item; nothing when it cannot be read (the errno in `error`) or
// its maker code is no hexadecimal number (EINVAL). The identity (an archive's, for an entry) is
// taken before the bytes are read, so a file replaced in between is refused when written rather
// than written unseen.
[[nodiscard]] std::optional<RomInfoFields>
ReadRomInfoFields(const std::string& romFolder, const RomItem& item, int& error,
                  ArchiveHeaderCache* archiveHeaders = nullptr);

// The last three characters of a UTF-8 text, ASCII letters in upper case.
std::string ExtensionText(std::string_view path);

// The first bytes of a file as text, one character per byte.
std::string DumpText(std::span<const std::uint8_t> bytes);

} // namespace cartolux
