#pragma once

#include "dat/DatParser.h"

#include <cstdint>
#include <memory>

namespace cartolux {

// The XML kinds of DAT, read as a stream with libxml2:
// - Logiqx: <datafile><header><name/><description/><version/></header><game name cloneof
//   romof><description/><rom name size crc md5 sha1 sha256 status/></game></datafile>; older
//   DATs say <machine> for <game>, and a machine list's root is <mame>.
// - MAME software lists: <softwarelist name description><software name cloneof>
//   <description/><part><dataarea><rom name size crc sha1 status/></dataarea></part>
//   </software></softwarelist>, each list a DAT of its own, also inside <softwarelists>; a rom
//   without a name (a piece that continues the one before) is none of its own.
// `textSize`, the text's length when known, sets aside room for the entries.
[[nodiscard]] std::unique_ptr<DatParser> NewXmlDatParser(std::uint64_t textSize);

} // namespace cartolux
