/*
 * Builds one-line texts out of counts, with a comma between thousands whatever the locale.
 */
#include "common/SummaryText.h"

namespace cartolux {

std::string SummaryText(std::string_view head, std::span<const SummaryCount> counts) {
    std::string text(head);
    text += ':';
    for (const SummaryCount& count : counts)
        text += (&count == &counts.front() ? " " : ", ") + CountText(count.count) + " " +
                std::string(count.what);
    return text;
}

std::string CountText(std::size_t count) {
    std::string digits = std::to_string(count);
    // Goes from the right, so an insertion never shifts a place still to come: "1234567" becomes
    // "1234,567", then "1,234,567".
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

std::string FilesText(std::size_t count) {
    return CountText(count) + (count == 1 ? " file" : " files");
}

} // namespace cartolux
