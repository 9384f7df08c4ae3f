#pragma once

#include <cstddef>
#include <functional>
#include <utility>

namespace cartolux {

// Lets the pages of mapped files go after every stretch of a long reading of them, so that a
// pass over a large pair never holds it in memory whole. Over bytes in memory it only counts.
class ReadingPace final {
public:
    static constexpr std::size_t kStretch = std::size_t{8} << 20;

    ReadingPace() = default;
    explicit ReadingPace(std::function<void()> letPagesGo)
        : letPagesGo_(std::move(letPagesGo)) {}

    // After about `bytes` more of the files were read.
    void read(std::size_t bytes) {
        sinceLetGo_ += bytes;
        if (sinceLetGo_ >= kStretch) {
            sinceLetGo_ = 0;
            if (letPagesGo_)
                letPagesGo_();
        }
    }

private:
    std::function<void()> letPagesGo_;
    std::size_t sinceLetGo_ = 0;
};

} // namespace cartolux
