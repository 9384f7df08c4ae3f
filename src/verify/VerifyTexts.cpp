/*
 * Turns checks, DAT matches and read errors into the short texts of lists and dialogs. The smaller
 * texts build the larger: the checksum state, the CRC32 and the DAT game go into both the cells of
 * a list row and the lines of a dialog. ReadVerifyLines also does the verifying, running
 * VerifyFiles on a single target with a cache opened for that call.
 */
#include "verify/VerifyTexts.h"

#include "common/HexText.h"
#include "dat/DatIndex.h"
#include "verify/DatMatches.h"
#include "verify/VerifyCache.h"
#include "verify/VerifyFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cartolux {

std::string UnreadText(int error) {
    const std::string text = std::strerror(error);
    return error == EBADMSG ? "damaged archive (" + text + ")" : text;
}

std::string ChecksumStateText(const DumpCheck& check) {
    // Both sums must be there before they are dereferenced below.
    if (!check.checksum || !check.digest.computed)
        return "none";
    const char* order = check.interleaved ? ", de-interleaved" : "";
    // With sums of four digits the longest text, bad and de-interleaved, takes 48 characters and
    // its terminator.
    char text[64];
    if (check.checksumOk())
        std::snprintf(text, sizeof text, "good%s", check.interleaved ? " (de-interleaved)" : "");
    else
        std::snprintf(text, sizeof text, "bad (stored %04X, computed %04X%s)", *check.checksum,
                      *check.digest.computed, order);
    return text;
}

std::string TwoLineHex(const std::string& hex) {
    // An odd length puts the extra digit on the second line; the 40 digits of a SHA-1 split 20 and
    // 20.
    const std::size_t middle = hex.size() / 2;
    return hex.substr(0, middle) + "\n" + hex.substr(middle);
}

std::string DatRomText(const DatIndex& dats, const DatEntry& entry) {
    const std::string_view status = dats.rom(entry).status();
    std::string text(dats.game(entry).name());
    if (!status.empty())
        text.append(" [").append(status).append("]");
    return text;
}

std::string DatMatchesText(const DatIndex& dats, const std::vector<DatEntry>& matches) {
    if (matches.empty())
        return kNotInDat;
    const std::string more =
        matches.size() > 1 ? " +" + std::to_string(matches.size() - 1) : std::string();
    return DatRomText(dats, matches.front()) + more;
}

std::string DatGameText(const DatIndex& dats, const DumpCheck& check) {
    return DatMatchesText(dats, DatMatchesOf(dats, check));
}

std::array<std::string, 3> VerifyCellTexts(const VerifyOutcome& outcome, const DatIndex* dats) {
    if (!outcome.check)
        return {"unreadable: " + std::string(std::strerror(outcome.error)), "", ""};
    return {ChecksumStateText(*outcome.check), Crc32Hex(outcome.check->digest.crc32),
            dats ? DatGameText(*dats, *outcome.check) : std::string()};
}

VerifyLines VerifyLinesOf(const DumpCheck& check, const DatIndex* dats) {
    VerifyLines lines{ChecksumStateText(check), check.checksumOk(), Crc32Hex(check.digest.crc32),
                      check.digest.sha1, std::nullopt};
    if (dats)
        lines.dat = DatGameText(*dats, check);
    return lines;
}

std::optional<VerifyLines> ReadVerifyLines(const std::string& path, const DatIndex* dats,
                                           CacheUse use) {
    return ReadVerifyLines(VerifyTarget{path, std::nullopt}, dats, use);
}

std::optional<VerifyLines> ReadVerifyLines(const VerifyTarget& target, const DatIndex* dats,
                                           CacheUse use) {
    VerifyCache cache;
    // Must come before VerifyFiles, which would otherwise take the remembered check if the key
    // still fits. The path is put in the form VerifyFiles stores under, or the row would not be
    // found; the fresh check is then stored again.
    if (use == CacheUse::Reread)
        cache.forget(CachePath(TargetPath(target)));
    const std::vector<VerifyOutcome> outcomes = VerifyFiles(
        std::vector<VerifyTarget>{target}, {.threads = 1, .cache = &cache, .progress = {}});
    // One target gives exactly one outcome, so front() is there; its error is dropped, and the
    // caller learns only that nothing was read.
    if (!outcomes.front().check)
        return std::nullopt;
    return VerifyLinesOf(*outcomes.front().check, dats);
}

} // namespace cartolux
