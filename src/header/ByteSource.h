#pragma once

#include <cstdint>
#include <span>

namespace cartolux {

// Random access to the bytes of a ROM image. A byte at or past the end reads as 0, so the
// header rules need no separate path for short files.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual void read(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

// A ByteSource over bytes already in memory; tests and benchmarks build images this way.
class SpanByteSource final : public ByteSource {
public:
    explicit SpanByteSource(std::span<const std::uint8_t> bytes)
        : bytes_(bytes) {}
    void read(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    std::span<const std::uint8_t> bytes_;
};

} // namespace cartolux
