#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace cartolux::test {

// Two first uses of a database at the very same moment, `pairs` times, each pair in a new empty
// folder of its own, on two threads let go together: the uses that failed (`use` gives false).
[[nodiscard]] std::size_t
FailedFirstUses(std::size_t pairs, const std::function<bool(const std::string& folder)>& use);

} // namespace cartolux::test
