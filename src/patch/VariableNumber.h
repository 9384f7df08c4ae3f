#pragma once

#include "patch/PatchData.h"

#include <optional>

namespace cartolux {

// The numbers of BPS and UPS: seven bits a byte, low bits first, the top bit ending the number,
// and each further byte counting from where the shorter numbers end, so every value has one
// spelling. Numbers longer than eight bytes (past 2^56) are refused, which keeps every sum of
// them far from overflowing.
[[nodiscard]] std::optional<std::uint64_t> ReadVariableNumber(ByteView bytes, std::size_t& at,
                                                              std::size_t end);
void AppendVariableNumber(PatchBytes& out, std::uint64_t value);

} // namespace cartolux
