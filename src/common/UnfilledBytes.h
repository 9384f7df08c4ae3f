#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace cartolux {

// A buffer whose bytes are always written before they are read, so never zeroed: zeroing the
// buffers of a first listing of many small archives cost about as much as their checksums.
class UnfilledBytes final {
public:
    UnfilledBytes() = default;
    explicit UnfilledBytes(std::size_t size)
        : bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(size))
        , size_(size) {}

    std::size_t size() const { return size_; }
    std::uint8_t* data() { return bytes_.get(); }
    std::span<std::uint8_t> span() { return {bytes_.get(), size_}; }
    std::span<const std::uint8_t> span() const { return {bytes_.get(), size_}; }

    // Grows to `size`, keeping the first `kept` bytes.
    void grow(std::size_t size, std::size_t kept) {
        if (size <= size_)
            return;
        auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        std::copy_n(bytes_.get(), std::min(kept, size_), grown.get());
        bytes_ = std::move(grown);
        size_ = size;
    }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
};

} // namespace cartolux
