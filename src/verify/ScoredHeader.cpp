#include "verify/ScoredHeader.h"

#include "verify/ChecksumPair.h"

#include <algorithm>

namespace cartolux {

namespace {

constexpr std::uint64_t kDumpSizeUnit = 1024; // dumps come in whole kilobytes

// Offset from the first title byte.
constexpr int kResetVector = 0x3C;
constexpr int kHeaderSpan = 0x40; // title to the end of the vectors

constexpr int kMapByteScore = 3;
constexpr int kChecksumPairScore = 3;
constexpr int kTitleScore = 2;
constexpr int kResetVectorScore = 2;
constexpr int kResetOpcodeScore = 1;

// The map byte with its FastROM bit cleared names the place: 0x20 LoROM, 0x22 and 0x23 LoROM
// with a chip (S-DD1, SA-1), 0x21 HiROM, 0x2A HiROM with SPC7110, 0x25 ExHiROM.
bool MapByteFits(std::uint8_t mapByte, ScoredMapping mapping) {
    const int mode = mapByte & ~0x10;
    switch (mapping) {
    case ScoredMapping::LoROM:
        return mode == 0x20 || mode == 0x22 || mode == 0x23;
    case ScoredMapping::HiROM:
        return mode == 0x21 || mode == 0x2A;
    case ScoredMapping::ExHiROM:
        return mode == 0x25;
    }
    return false;
}

bool TitleByteFits(std::uint8_t byte) {
    return (byte >= 0x20 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xDF); // ASCII, katakana
}

// All printable, with at least one letter or digit; a run of zeros after the text is padding.
bool TitleLooksWritten(const std::uint8_t* title) {
    std::size_t end = kTitleLength;
    while (end > 0 && title[end - 1] == 0)
        --end;
    bool marked = false;
    for (std::size_t i = 0; i < end; ++i) {
        if (!TitleByteFits(title[i]))
            return false;
        marked = marked || title[i] != 0x20;
    }
    return marked;
}

// Instructions a reset routine begins with: SEI, CLC, SEP, REP, STZ, JMP and JML.
bool ResetOpcodeFits(std::uint8_t opcode) {
    static constexpr std::uint8_t kOpcodes[] = {0x78, 0x18, 0xE2, 0xC2, 0x9C, 0x4C, 0x5C};
    return std::find(std::begin(kOpcodes), std::end(kOpcodes), opcode) != std::end(kOpcodes);
}

// Image offset of a bank-0 address in the upper half: LoROM folds 0x8000 bytes per bank,
// HiROM and ExHiROM see bank 0 whole (ExHiROM's bank 0 lies 4 MiB in).
std::uint64_t ResetImageOffset(int address, ScoredMapping mapping) {
    switch (mapping) {
    case ScoredMapping::LoROM:
        return static_cast<std::uint64_t>(address - 0x8000);
    case ScoredMapping::HiROM:
        return static_cast<std::uint64_t>(address);
    case ScoredMapping::ExHiROM:
        return 0x400000 + static_cast<std::uint64_t>(address);
    }
    return 0;
}

} // namespace

std::uint64_t ImageHeaderOffset(ScoredMapping mapping) {
    switch (mapping) {
    case ScoredMapping::LoROM:
        return 0x7FC0;
    case ScoredMapping::HiROM:
        return 0xFFC0;
    case ScoredMapping::ExHiROM:
        return 0x40FFC0;
    }
    return 0x7FC0;
}

const char* ScoredMappingName(ScoredMapping mapping) {
    switch (mapping) {
    case ScoredMapping::LoROM:
        return "LoROM";
    case ScoredMapping::HiROM:
        return "HiROM";
    case ScoredMapping::ExHiROM:
        return "ExHiROM";
    }
    return "LoROM";
}

ScoredMapping ScoredMappingOf(Mapping mapping) {
    return mapping == Mapping::HiROM ? ScoredMapping::HiROM : ScoredMapping::LoROM;
}

int CopierOffsetBySize(std::uint64_t fileSize) {
    return fileSize % kDumpSizeUnit == kCopierHeaderSize ? kCopierHeaderSize : 0;
}

std::optional<int> ScoreHeaderPlace(ByteSource& rom, std::uint64_t fileSize, int copierOffset,
                                    ScoredMapping mapping) {
    const std::uint64_t place = copierOffset + ImageHeaderOffset(mapping);
    if (fileSize < place + kHeaderSpan)
        return std::nullopt;
    std::uint8_t header[kHeaderSpan];
    rom.read(place, header);

    int score = 0;
    if (MapByteFits(header[kMapByteOffset], mapping))
        score += kMapByteScore;
    if (IsChecksumPair(LittleEndianWord(header + kChecksumOffset),
                       LittleEndianWord(header + kComplementOffset)))
        score += kChecksumPairScore;
    if (TitleLooksWritten(header))
        score += kTitleScore;
    const int reset = LittleEndianWord(header + kResetVector);
    if (reset >= 0x8000 && reset != 0xFFFF) {
        score += kResetVectorScore;
        const std::uint64_t opcodeAt = copierOffset + ResetImageOffset(reset, mapping);
        if (opcodeAt < fileSize) {
            std::uint8_t opcode = 0;
            rom.read(opcodeAt, {&opcode, 1});
            if (ResetOpcodeFits(opcode))
                score += kResetOpcodeScore;
        }
    }
    return score;
}

std::uint64_t ScoredReading::headerOffset() const {
    return copierOffset + ImageHeaderOffset(mapping);
}

bool ScoredReading::placeScoresBest(ScoredMapping place) const {
    const std::optional<int>& own = scores[static_cast<int>(place)];
    const int ownScore = own.value_or(-1);
    return std::all_of(scores.begin(), scores.end(), [&](const std::optional<int>& other) {
        return !other || *other <= ownScore;
    });
}

ScoredReading ReadScoredHeader(ByteSource& rom, std::uint64_t fileSize) {
    ScoredReading reading;
    reading.copierOffset = CopierOffsetBySize(fileSize);
    for (ScoredMapping mapping : kScoredMappings)
        reading.scores[static_cast<int>(mapping)] =
            ScoreHeaderPlace(rom, fileSize, reading.copierOffset, mapping);

    int best = -1;
    int ties = 0;
    for (ScoredMapping mapping : kScoredMappings) {
        const std::optional<int>& score = reading.scores[static_cast<int>(mapping)];
        if (!score)
            continue;
        if (*score > best) {
            best = *score;
            ties = 1;
            reading.mapping = mapping;
        } else if (*score == best) {
            ++ties;
        }
    }
    reading.decided = best > 0 && ties == 1;
    if (!reading.decided)
        reading.mapping = ScoredMapping::LoROM;
    return reading;
}

} // namespace cartolux
