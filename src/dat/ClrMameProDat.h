#pragma once

#include "dat/DatParser.h"

#include <cstdint>
#include <memory>

namespace cartolux {

// The clrmamepro text form: blocks of `key value` pairs in parentheses, values bare words or in
// double quotes (where \" is a quote and \\ a backslash, and a quote closes on its line), as in
//     clrmamepro ( name "Set" version 2024 )
//     game ( name "Game" description "Game" cloneof "Parent"
//            rom ( name "game.sfc" size 1024 crc 1a2b3c4d ) )
// A rom's "flags" is its status; a game without a name takes its comment's. `machine` and
// `resource` blocks are games too, other blocks are read past. A text that holds neither a
// clrmamepro header nor a game is no DAT.
[[nodiscard]] std::unique_ptr<DatParser> NewClrMameProParser(std::uint64_t textSize);

} // namespace cartolux
