#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cartolux {

// A file beside a ROM that goes with it when it takes a new name or place: its save (".srm",
// ".sav", ".rtc", ".sa1"), cheats (".cht"), soft patch (".bps", ".ips", ".ups") or save state
// (".state", ".st0" to ".st9").
struct Companion {
    std::string path;    // where it is
    std::string newPath; // where it goes: beside the ROM's new place, under its new base name
    std::string problem; // why it stayed, once the ROM went; empty when it went along
};

// Whether the name ends in a companion's extension, ignoring case.
[[nodiscard]] bool IsCompanionName(std::string_view name);

// "Game" of "Game.sfc": the name without its last extension (a hidden name's leading dot is
// none).
[[nodiscard]] std::string BaseNameOf(std::string_view name);

// The companions of ROMs, each folder read once however many of its ROMs are asked about.
class CompanionFinder final {
public:
    // The files of the ROM's folder that share its base name and have a companion's extension,
    // each with its new path: the base name of `newRomPath` and the companion's own extension, in
    // the folder of `newRomPath`. None when another ROM or archive of the folder has the same
    // base name: then they are no more this ROM's than that one's.
    [[nodiscard]] std::vector<Companion> of(const std::string& romPath,
                                            const std::string& newRomPath);

private:
    // A folder's regular files by base name.
    using Names = std::unordered_map<std::string, std::vector<std::string>>;
    const Names& namesIn(const std::string& folder);

    std::map<std::string, Names> folders_;
};

} // namespace cartolux
