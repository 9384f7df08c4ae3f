#pragma once

#include "header/ByteSource.h"

#include <cstdint>
#include <string>

namespace cartolux {

// A ROM file open for binary reading. Failures are kept as an errno value instead of thrown:
// the first one wins, and reads after it give zeros, so a caller checks error() once at the end.
class RomFile final : public ByteSource {
public:
    explicit RomFile(const std::string& path);
    ~RomFile() override;
    RomFile(const RomFile&) = delete;
    RomFile& operator=(const RomFile&) = delete;

    void read(std::uint64_t offset, std::span<std::uint8_t> out) override;

    // Length in bytes as the file had it when opened; 0 after a failure.
    std::uint64_t length() const { return error_ == 0 ? length_ : 0; }

    [[nodiscard]] int error() const { return error_; }

private:
    void fail(int code);

    int fd_ = -1;
    int error_ = 0;
    std::uint64_t length_ = 0;
};

} // namespace cartolux
