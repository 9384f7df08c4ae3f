#pragma once

#include "patch/PatchData.h"

namespace cartolux {

// A BPS patch that makes `target` from `source`: the bytes where the two agree are read from
// the source in place, data found elsewhere in the source or earlier in the target is copied
// from there, and only what is found nowhere is carried in the patch. The files are read at the
// pace's stretches.
[[nodiscard]] PatchBytes MakeBps(ByteView source, ByteView target, ReadingPace pace = {});

} // namespace cartolux
