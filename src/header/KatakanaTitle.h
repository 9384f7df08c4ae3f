#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cartolux {

// A Japanese cartridge's title in JIS X 0201 decoded to UTF-8, e.g. "ｽｰﾊﾟｰ ﾃﾄﾘｽ"; nothing
// when the country is not Japan or no byte is half-width katakana (0xA1 to 0xDF), since the
// code page reading then already is the right one.
[[nodiscard]] std::optional<std::string> KatakanaTitle(std::string_view titleBytes,
                                                       std::uint8_t countryCode);

} // namespace cartolux
