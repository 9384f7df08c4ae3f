#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cartolux {

// Many short texts kept end to end in one block, each known by where it lies: a hundred
// thousand rows hold their own texts without a heap block for each.
class TextPool {
public:
    struct Span {
        std::uint32_t at = 0;
        std::uint32_t size = 0;
    };

    Span add(std::string_view text);
    std::string_view text(Span span) const {
        return std::string_view(bytes_).substr(span.at, span.size);
    }
    void clear();

private:
    std::string bytes_;
};

} // namespace cartolux
