#pragma once

#include "dat/DatFile.h"

#include <cstdint>
#include <memory>
#include <span>

namespace cartolux {

// Hashes bytes as they are read back, by what the DAT entry is found by (its SHA-1, else its
// CRC32, else its MD5), and says whether they are the entry's.
class ReadBackCheck final {
public:
    explicit ReadBackCheck(const DatRom& rom);
    ~ReadBackCheck();
    ReadBackCheck(const ReadBackCheck&) = delete;
    ReadBackCheck& operator=(const ReadBackCheck&) = delete;

    void add(std::span<const std::uint8_t> bytes);
    // Whether the bytes added are the entry's, its size included where it has one.
    [[nodiscard]] bool matches();

private:
    const DatRom& rom_;
    struct Digest;
    std::unique_ptr<Digest> digest_; // none when the CRC32 decides
    unsigned long crc_ = 0;
    std::uint64_t size_ = 0;
};

// Whether the file's bytes from `skip` on, read through the descriptor, are the entry's; false
// as well when they cannot be read.
[[nodiscard]] bool FileHoldsEntry(int fd, std::uint64_t skip, const DatRom& rom);

} // namespace cartolux
