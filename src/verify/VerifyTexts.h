#pragma once

#include "verify/DumpCheck.h"
#include "verify/VerifyFiles.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cartolux {

class DatIndex;
struct DatEntry;

// "good", or "bad (stored 5343, computed D209)": the stored and computed sums in hex; for an
// interleaved image "good (de-interleaved)" or "bad (stored 5343, computed D209,
// de-interleaved)", and "none" for a file too short to hold a header.
[[nodiscard]] std::string ChecksumStateText(const DumpCheck& check);

// A long hex number broken into two lines at its middle, for a narrow dialog.
[[nodiscard]] std::string TwoLineHex(const std::string& hex);

// Why a file or an archive could not be read, in words: a damaged archive says so.
[[nodiscard]] std::string UnreadText(int error);

inline constexpr const char* kNotInDat = "not in the DAT";

// The entry's game, and its rom's status when the DAT gives one: "Game (USA) [baddump]".
[[nodiscard]] std::string DatRomText(const DatIndex& dats, const DatEntry& entry);
// The first match and how many more: "Game (USA) +2"; kNotInDat for none.
[[nodiscard]] std::string DatMatchesText(const DatIndex& dats,
                                         const std::vector<DatEntry>& matches);
// The same for what the dump matches.
[[nodiscard]] std::string DatGameText(const DatIndex& dats, const DumpCheck& check);

// The list's three verification cells of one outcome: checksum state, CRC32 and DAT game (empty
// without DATs), or "unreadable: " and the reason.
[[nodiscard]] std::array<std::string, 3> VerifyCellTexts(const VerifyOutcome& outcome,
                                                         const DatIndex* dats);

// What the dialogs show of one file's verification.
struct VerifyLines {
    std::string checksum;
    bool checksumOk = false;
    std::string crc32;
    std::string sha1;
    std::optional<std::string> dat; // none without DAT files
};

[[nodiscard]] VerifyLines VerifyLinesOf(const DumpCheck& check, const DatIndex* dats);

// Checks the file through the cache, or afresh after a write of our own; nothing when it
// cannot be read.
enum class CacheUse { Trust, Reread };
[[nodiscard]] std::optional<VerifyLines>
ReadVerifyLines(const std::string& path, const DatIndex* dats, CacheUse use = CacheUse::Trust);
// The same for a file or an entry of an archive.
[[nodiscard]] std::optional<VerifyLines>
ReadVerifyLines(const VerifyTarget& target, const DatIndex* dats, CacheUse use = CacheUse::Trust);

} // namespace cartolux
