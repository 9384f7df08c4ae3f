#pragma once

#include "header/CartHeader.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace cartolux {

// The SWC/SMC copier header: bytes 0-1 the image size in 8 KiB units, byte 2 the mode byte,
// bytes 8-10 the mark 0xAA 0xBB 0x04. In the mode byte, bits 4 and 5 set say HiROM, bits 2-3
// the SRAM size (00 256 Kbit, 01 64 Kbit, 10 16 Kbit, 11 none).
inline constexpr int kSwcModeByte = 2;
inline constexpr std::uint8_t kSwcHiRomBits = 0x30;
inline constexpr int kSwcSramShift = 2;
inline constexpr int kSwcMarkAt = 8;
inline constexpr std::array<std::uint8_t, 3> kSwcMark = {0xAA, 0xBB, 0x04};

// Where a header tool leaves extra data of its own in the copier header: "NSRT" at 0x1E8.
inline constexpr int kNsrtDataAt = 0x1E8;

// The kinds of copier header by their marks.
enum class CopierKind { SwcSmc, Fig, GameDoctor, SuperUfo, Blank, Unknown };

struct CopierHeaderKind {
    CopierKind kind = CopierKind::Unknown;
    std::uint8_t modeByte = 0; // SWC/SMC
    bool hiRom = false;        // FIG
    bool nsrtData = false;
};

[[nodiscard]] CopierHeaderKind
CopierHeaderKindOf(std::span<const std::uint8_t, kCopierHeaderSize> header);

// "SWC/SMC, mode byte 0x30 (HiROM, no SRAM)", "FIG (LoROM)", "Game Doctor (GAME DOCTOR SF 3)",
// "Super UFO (SUPERUFO)", "Blank (512 zero bytes)" or "Of no known kind", with ", NSRT data
// at 0x1E8" after it where there is some.
[[nodiscard]] std::string CopierHeaderKindText(const CopierHeaderKind& kind);

} // namespace cartolux
