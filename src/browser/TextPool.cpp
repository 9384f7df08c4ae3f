/*
 * Appends texts to one growing byte string.
 */
#include "browser/TextPool.h"

namespace cartolux {

TextPool::Span TextPool::add(std::string_view text) {
    const Span span{static_cast<std::uint32_t>(bytes_.size()),
                    static_cast<std::uint32_t>(text.size())};
    bytes_ += text;
    return span;
}

void TextPool::clear() {
    // Swapping releases the memory, which std::string::clear() usually keeps.
    std::string().swap(bytes_);
}

} // namespace cartolux
