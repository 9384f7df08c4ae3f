#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace cartolux {

// The bytes of one DAT, a piece at a time: a file, an entry of an archive, or text already
// read. A text that turns out not to be UTF-8 is read again from its start.
class DatBytes {
public:
    virtual ~DatBytes() = default;
    // Up to `buffer.size()` bytes at the buffer's start; 0 at the end, and 0 with the errno in
    // `error` when a read fails.
    [[nodiscard]] virtual std::size_t read(std::span<char> buffer, int& error) = 0;
    // Back to the first byte: 0, or the errno.
    [[nodiscard]] virtual int restart() = 0;
    // The length the bytes claim, which sets aside room for the entries.
    [[nodiscard]] virtual std::uint64_t size() const = 0;
};

// A regular file, of at most `limit` bytes: one that grows past it while it is read fails with
// EFBIG.
class FileDatBytes final : public DatBytes {
public:
    // Takes over an open descriptor and closes it.
    FileDatBytes(int fd, std::uint64_t limit);
    ~FileDatBytes() override;
    FileDatBytes(const FileDatBytes&) = delete;
    FileDatBytes& operator=(const FileDatBytes&) = delete;

    [[nodiscard]] std::size_t read(std::span<char> buffer, int& error) override;
    [[nodiscard]] int restart() override;
    [[nodiscard]] std::uint64_t size() const override { return size_; }

private:
    int fd_;
    std::uint64_t limit_;
    std::uint64_t size_ = 0;
    std::uint64_t read_ = 0;
};

// Text in memory, which must outlive the reading.
class TextDatBytes final : public DatBytes {
public:
    explicit TextDatBytes(std::string_view text)
        : text_(text) {}

    [[nodiscard]] std::size_t read(std::span<char> buffer, int& error) override;
    [[nodiscard]] int restart() override;
    [[nodiscard]] std::uint64_t size() const override { return text_.size(); }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace cartolux
