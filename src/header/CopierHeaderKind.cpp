#include "header/CopierHeaderKind.h"

#include "header/DetailTexts.h"

#include <algorithm>
#include <string_view>

namespace cartolux {

namespace {

constexpr std::string_view kGameDoctorMark = "GAME DOCTOR SF 3"; // at 0
constexpr std::string_view kSuperUfoMark = "SUPERUFO";           // at 8
constexpr std::string_view kNsrtMark = "NSRT";

// FIG: byte 2 0x40 where more files follow, byte 3 0x80 for HiROM, and bytes 4-5 one of the
// pairs that say which chips and SRAM the board has.
constexpr int kFigSplitByte = 2;
constexpr int kFigMapByte = 3;
constexpr std::uint8_t kFigHiRom = 0x80;
constexpr std::array<std::array<std::uint8_t, 2>, 7> kFigBoardPairs = {{
    {0x77, 0x83},
    {0x00, 0x80},
    {0xDD, 0x82},
    {0xDD, 0x02},
    {0xFD, 0x82},
    {0x47, 0x83},
    {0x11, 0x02},
}};

bool HasText(std::span<const std::uint8_t> bytes, int at, std::string_view text) {
    return std::equal(text.begin(), text.end(), bytes.begin() + at, [](char c, std::uint8_t byte) {
        return static_cast<std::uint8_t>(c) == byte;
    });
}

bool IsFig(std::span<const std::uint8_t> header) {
    const std::array<std::uint8_t, 2> board = {header[4], header[5]};
    return (header[kFigSplitByte] == 0x00 || header[kFigSplitByte] == 0x40) &&
           (header[kFigMapByte] == 0x00 || header[kFigMapByte] == kFigHiRom) &&
           std::find(kFigBoardPairs.begin(), kFigBoardPairs.end(), board) != kFigBoardPairs.end();
}

std::string SwcModeText(std::uint8_t mode) {
    static constexpr const char* kSram[] = {"256 Kbit SRAM", "64 Kbit SRAM", "16 Kbit SRAM",
                                            "no SRAM"};
    const bool hiRom = (mode & kSwcHiRomBits) == kSwcHiRomBits;
    return std::string(hiRom ? "HiROM, " : "LoROM, ") + kSram[(mode >> kSwcSramShift) & 0b11];
}

} // namespace

CopierHeaderKind CopierHeaderKindOf(std::span<const std::uint8_t, kCopierHeaderSize> header) {
    CopierHeaderKind kind;
    kind.nsrtData = HasText(header, kNsrtDataAt, kNsrtMark);
    if (HasText(header, 0, kGameDoctorMark))
        kind.kind = CopierKind::GameDoctor;
    else if (HasText(header, kSwcMarkAt, kSuperUfoMark))
        kind.kind = CopierKind::SuperUfo;
    else if (std::equal(kSwcMark.begin(), kSwcMark.end(), header.begin() + kSwcMarkAt))
        kind.kind = CopierKind::SwcSmc;
    else if (IsFig(header))
        kind.kind = CopierKind::Fig;
    else if (std::all_of(header.begin(), header.end(), [](std::uint8_t byte) { return byte == 0; }))
        kind.kind = CopierKind::Blank;
    kind.modeByte = header[kSwcModeByte];
    kind.hiRom = header[kFigMapByte] == kFigHiRom;
    return kind;
}

std::string CopierHeaderKindText(const CopierHeaderKind& kind) {
    std::string text;
    switch (kind.kind) {
    case CopierKind::SwcSmc:
        text = "SWC/SMC, mode byte " + HexByte(kind.modeByte) + " (" + SwcModeText(kind.modeByte) +
               ")";
        break;
    case CopierKind::Fig:
        text = std::string("FIG (") + (kind.hiRom ? "HiROM" : "LoROM") + ")";
        break;
    case CopierKind::GameDoctor:
        text = "Game Doctor (" + std::string(kGameDoctorMark) + ")";
        break;
    case CopierKind::SuperUfo:
        text = "Super UFO (" + std::string(kSuperUfoMark) + ")";
        break;
    case CopierKind::Blank:
        text = "Blank (512 zero bytes)";
        break;
    case CopierKind::Unknown:
        text = "Of no known kind";
        break;
    }
    if (kind.nsrtData)
        text += ", NSRT data at " + HexOffset(kNsrtDataAt);
    return text;
}

} // namespace cartolux
