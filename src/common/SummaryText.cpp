#include "common/SummaryText.h"

namespace cartolux {

std::string SummaryText(std::string_view head, std::span<const SummaryCount> counts) {
    std::string text(head);
    text += ':';
    for (const SummaryCount& count : counts)
        text += (&count == &counts.front() ? " " : ", ") + std::to_string(count.count) + " " +
                std::string(count.what);
    return text;
}

std::string FilesText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

} // namespace cartolux
