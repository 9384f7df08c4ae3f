#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace cartolux {

// One count of a summary: "2 bad checksum".
struct SummaryCount {
    std::string_view what;
    std::size_t count;
};

// "HEAD: 9 good, 2 bad checksum, 1 unreadable", the counts in the order given.
[[nodiscard]] std::string SummaryText(std::string_view head, std::span<const SummaryCount> counts);

// A count with its thousands apart: "1,234".
[[nodiscard]] std::string CountText(std::size_t count);

// "1 file" or "1,234 files".
[[nodiscard]] std::string FilesText(std::size_t count);

} // namespace cartolux
