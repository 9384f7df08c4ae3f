#pragma once

#include "patch/Patch.h"

#include <string>

namespace cartolux {

// What became of applying or making a patch: written to `output`, refused (nothing written),
// or failed. `message` says what was checked when written, else why not, naming the file, as
// the window shows it; `path` and `reason` are that file and the bare reason. A BPS or UPS
// patch refused for its ROM says whether the ROM is its target already or another ROM.
struct PatchFileResult {
    enum class Kind { Written, Refused, Failed };
    enum class RomRefusal { None, AlreadyTarget, OtherRom };
    Kind kind = Kind::Written;
    std::string output;
    std::string message;
    std::string path;
    std::string reason;
    RomRefusal romRefusal = RomRefusal::None;
};

// Where a patched ROM goes by default: the patch's name with the ROM's extension, in the ROM's
// folder ("fix.bps" and "roms/game.smc" give "roms/fix.smc").
[[nodiscard]] std::string PatchedRomPath(const std::string& patch, const std::string& rom);

// Where a made patch goes by default: MODIFIED's name with the format's extension, beside it.
[[nodiscard]] std::string PatchPathFor(const std::string& modified, const PatchFormat& format);

// The format a patch's name says by its extension (.bps, .ups, .ips, in any case), or null.
[[nodiscard]] const PatchFormat* PatchFormatByName(const std::string& path);

// Applies the patch file to the ROM file into a new file `output`, never over one already
// there. BPS and UPS take the ROM's data without its copier header as their source when that
// is what they were made from (the result then keeps the copier header), else the whole file,
// else refuse, saying when the ROM is the patch's target already (whole or without its copier
// header); the result's CRC32 is the patch's target CRC32 before `output` appears. IPS
// applies to the whole file, and the message says so when it has a copier header. A damaged
// or hostile patch is refused and leaves nothing behind.
[[nodiscard]] PatchFileResult ApplyPatchFile(const std::string& patch, const std::string& rom,
                                             const std::string& output);

// Makes a patch from ORIGINAL to MODIFIED into a new file `output`, never over one already
// there, once it has been checked to make MODIFIED from ORIGINAL.
[[nodiscard]] PatchFileResult CreatePatchFile(const std::string& original,
                                              const std::string& modified,
                                              const std::string& output, const PatchFormat& format);

} // namespace cartolux
