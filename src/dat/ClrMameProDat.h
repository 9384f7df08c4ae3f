#pragma once

#include "dat/DatFile.h"

#include <optional>
#include <string_view>

namespace cartolux {

// The clrmamepro text form: blocks of `key value` pairs in parentheses, values bare words or in
// double quotes, as in
//     clrmamepro ( name "Set" version 2024 )
//     game ( name "Game" description "Game" rom ( name "game.sfc" size 1024 crc 1a2b3c4d ) )
// A rom's "flags" is its status. Nothing for text that is not in this form or that holds neither
// a clrmamepro header nor a game.
[[nodiscard]] std::optional<DatFile> ParseClrMameProDat(std::string_view text);

} // namespace cartolux
