#pragma once

#include <string_view>

namespace cartolux {

inline constexpr const char* kRomPatterns = "*.smc;*.swc;*.sfc;*.078;*.fig;*.1";

// True when the name matches one of the ROM patterns, ignoring case.
bool MatchesRomPattern(std::string_view name);

// True for the archives whose entries can be listed as ROMs: ".zip" and ".7z", ignoring case.
bool IsArchiveName(std::string_view name);

// Which files of a folder, and which entries of an archive, are taken: those the ROM patterns
// name, as the ROM list shows them, or every file, as the DAT commands match them by their
// hashes whatever they are called (a ".bin", a ".rom").
enum class FileChoice { RomPatterns, EveryFile };

// Whether a file or entry of that name is taken. Every file leaves out the hidden names (the
// last part starting with "."), which the system and other programs keep for themselves, unless
// they match the patterns: every ROM file is a file of every file.
bool IsChosenName(std::string_view name, FileChoice choice);

} // namespace cartolux
