#pragma once

#include "patch/PatchFormat.h"

#include <span>

namespace cartolux {

// Every format, in the order a run looks for a patch beside a ROM.
[[nodiscard]] std::span<const PatchFormat> PatchFormats();

// The format patches are made in unless one is chosen: BPS.
[[nodiscard]] const PatchFormat& DefaultPatchFormat();

// The format of an extension ("bps", "IPS": any case, without the dot); null for none.
[[nodiscard]] const PatchFormat* PatchFormatByExtension(std::string_view extension);

// The format by the patch's first bytes; null for bytes of no known format.
[[nodiscard]] const PatchFormat* DetectPatchFormat(ByteView patch);

// One field of every format as a sentence lists them: "bps, ups or ips" for the extensions.
[[nodiscard]] std::string PatchFormatList(std::string_view PatchFormat::*field);

} // namespace cartolux
