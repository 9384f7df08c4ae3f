#pragma once

#include "header/CartHeader.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace cartolux {

// The copier header `add` writes. Bytes 0-1: the image size in 8 KiB units, little-endian.
// Byte 2, the copier's mode byte: bits 4 and 5 set for a HiROM (or ExHiROM) memory map of the
// header the scored reading finds, bits 2-3 the SRAM size (00 256 Kbit, 01 64 Kbit, 10 16
// Kbit, 11 none; a size between two takes the larger). Bytes 8-10: 0xAA, 0xBB, 0x04, the mark
// by which copiers know the format. Every other byte is zero.
[[nodiscard]] std::array<std::uint8_t, kCopierHeaderSize>
CopierHeaderFor(std::span<const std::uint8_t> image);

// What became of one file: written to `output`, refused (nothing written), or failed.
struct CopierToolResult {
    enum class Kind { Written, Refused, Failed };
    Kind kind = Kind::Written;
    std::string output;  // the file written, or that would have been
    std::string message; // why, for a refusal or failure, a whole sentence for the window
    std::string note;    // what the user should know of a file written, or empty
    std::string path;    // for a refusal or failure, the file concerned (input or output)
    std::string reason;  // and why, without the file's name
};

// The file written next to the input, or into `folder`: the input's name with its extension
// replaced, "bsnesdemo_v1.smc" giving "bsnesdemo_v1.sfc".
[[nodiscard]] std::string CopierToolOutputPath(const std::string& input,
                                               const std::optional<std::string>& folder,
                                               const std::string& extension);

// Writes the image without its copier header to `output` (by custom NAME.sfc). Refused for a
// file whose size says it has none and one whose header's place the scored reading leaves
// undecided. The note says when NSRT data went with the copier header. The input is never
// changed, an existing file never replaced.
[[nodiscard]] CopierToolResult StripCopierHeader(const std::string& input,
                                                 const std::string& output);

// Writes a copier header and the image to `output` (by custom NAME.smc). Refused for an empty
// file, one whose size says it already has one, one that is no whole number of kilobytes or
// shorter than 32 KiB, and one whose header's place (and so its memory map) is undecided.
[[nodiscard]] CopierToolResult AddCopierHeader(const std::string& input, const std::string& output);

} // namespace cartolux
