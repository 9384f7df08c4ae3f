#pragma once

#include "dat/DatFile.h"

#include <optional>
#include <string_view>

namespace cartolux {

// <datafile><header><name/><version/></header><game name><description/><rom .../></game>;
// older DATs say <machine> for <game>. Nothing for text that is no such XML.
[[nodiscard]] std::optional<DatFile> ParseLogiqxDat(std::string_view text);

} // namespace cartolux
