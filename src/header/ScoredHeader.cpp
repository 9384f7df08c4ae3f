#include "header/ScoredHeader.h"

#include "header/ChecksumPair.h"
#include "header/InterleavedImage.h"

#include <algorithm>

namespace cartolux {

namespace {

constexpr std::uint64_t kDumpSizeUnit = 1024; // dumps come in whole kilobytes
constexpr std::uint64_t kSmallestImage = 0x8000;
constexpr std::uint64_t kExtendedBase = 0x400000; // where the Ex maps' bank 0 lies

// Offset from the first title byte.
constexpr int kResetVector = 0x3C;
constexpr int kHeaderSpan = 0x40; // title to the end of the vectors

constexpr int kMapByteScore = 3;
constexpr int kChecksumPairScore = 3;
constexpr int kTitleScore = 2;
constexpr int kResetVectorScore = 2;
constexpr int kResetOpcodeScore = 1;

// What the best place must score above the next: more than the reset opcode alone gives.
constexpr int kClearMargin = 2;

// The map byte with its FastROM bit cleared names the place: 0x20 LoROM, 0x22 and 0x23 LoROM
// with a chip (S-DD1, SA-1), 0x21 HiROM, 0x2A HiROM with SPC7110, 0x25 ExHiROM, 0x22 ExLoROM.
bool MapByteFits(std::uint8_t mapByte, ScoredMapping mapping) {
    const int mode = mapByte & ~0x10;
    switch (mapping) {
    case ScoredMapping::LoROM:
        return mode == 0x20 || mode == 0x22 || mode == 0x23;
    case ScoredMapping::HiROM:
        return mode == 0x21 || mode == 0x2A;
    case ScoredMapping::ExHiROM:
        return mode == 0x25;
    case ScoredMapping::ExLoROM:
        return mode == 0x22;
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
// HiROM sees bank 0 whole; the Ex maps find bank 0 4 MiB in.
std::uint64_t ResetImageOffset(int address, ScoredMapping mapping) {
    const auto upper = static_cast<std::uint64_t>(address);
    switch (mapping) {
    case ScoredMapping::LoROM:
        return upper - 0x8000;
    case ScoredMapping::HiROM:
        return upper;
    case ScoredMapping::ExHiROM:
        return kExtendedBase + upper;
    case ScoredMapping::ExLoROM:
        return kExtendedBase + upper - 0x8000;
    }
    return 0;
}

// The place scored in an image in the console's order, `imageSize` bytes from `base` on.
std::optional<PlaceScore> ScoreInOrder(ByteSource& image, std::uint64_t base,
                                       std::uint64_t imageSize, ScoredMapping mapping,
                                       bool mapByteRequired) {
    const std::uint64_t place = ImageHeaderOffset(mapping);
    if (imageSize < place + kHeaderSpan)
        return std::nullopt;
    std::uint8_t header[kHeaderSpan];
    image.read(base + place, header);

    PlaceScore score;
    const auto add = [&score](bool fits, int points, bool evidence) {
        if (!fits)
            return;
        score.points += points;
        score.evidence = score.evidence || evidence;
    };
    const bool mapByte = MapByteFits(header[kMapByteOffset], mapping);
    if (mapByteRequired && !mapByte)
        return std::nullopt;
    add(mapByte, kMapByteScore, true);
    add(IsChecksumPair(LittleEndianWord(header + kChecksumOffset),
                       LittleEndianWord(header + kComplementOffset)),
        kChecksumPairScore, true);
    add(TitleLooksWritten(header), kTitleScore, true);
    const int reset = LittleEndianWord(header + kResetVector);
    if (reset >= 0x8000 && reset != 0xFFFF) {
        add(true, kResetVectorScore, false);
        const std::uint64_t opcodeAt = ResetImageOffset(reset, mapping);
        if (opcodeAt < imageSize) {
            std::uint8_t opcode = 0;
            image.read(base + opcodeAt, {&opcode, 1});
            add(ResetOpcodeFits(opcode), kResetOpcodeScore, false);
        }
    }
    return score;
}

const char* PlaceName(HeaderPlace place) {
    return place.interleaved ? "interleaved HiROM" : ScoredMappingName(place.mapping);
}

std::size_t PlaceIndex(ScoredMapping mapping) {
    return static_cast<std::size_t>(mapping); // the places in the console's order come first
}

int PointsOf(const std::optional<PlaceScore>& score) {
    return score ? score->points : -1;
}

} // namespace

std::uint64_t ImageHeaderOffset(ScoredMapping mapping) {
    switch (mapping) {
    case ScoredMapping::LoROM:
        return 0x7FC0;
    case ScoredMapping::HiROM:
        return 0xFFC0;
    case ScoredMapping::ExHiROM:
        return kExtendedBase + 0xFFC0;
    case ScoredMapping::ExLoROM:
        return kExtendedBase + 0x7FC0;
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
    case ScoredMapping::ExLoROM:
        return "ExLoROM";
    }
    return "LoROM";
}

bool IsHiRomMap(ScoredMapping mapping) {
    return mapping == ScoredMapping::HiROM || mapping == ScoredMapping::ExHiROM;
}

ScoredMapping ScoredMappingOf(Mapping mapping) {
    return mapping == Mapping::HiROM ? ScoredMapping::HiROM : ScoredMapping::LoROM;
}

int CopierOffsetBySize(std::uint64_t fileSize) {
    const bool copierSize = fileSize % kDumpSizeUnit == kCopierHeaderSize;
    return copierSize && fileSize >= kSmallestImage + kCopierHeaderSize ? kCopierHeaderSize : 0;
}

std::optional<PlaceScore> ScoreHeaderPlace(ByteSource& rom, std::uint64_t fileSize,
                                           int copierOffset, HeaderPlace place) {
    const auto copier = static_cast<std::uint64_t>(copierOffset);
    const std::uint64_t imageSize = fileSize > copier ? fileSize - copier : 0;
    if (!place.interleaved)
        return ScoreInOrder(rom, copier, imageSize, place.mapping, false);
    // The emulators take an image for interleaved where the header at the LoROM place says
    // HiROM by its map byte; put back in order, that header must look like one.
    if (!CanBeInterleaved(imageSize))
        return std::nullopt;
    DeinterleavedBytes inOrder(rom, copier, imageSize);
    return ScoreInOrder(inOrder, 0, imageSize, place.mapping, true);
}

std::uint64_t ScoredReading::headerOffset() const {
    const std::uint64_t place =
        interleaved ? ImageHeaderOffset(ScoredMapping::LoROM) : ImageHeaderOffset(mapping);
    return static_cast<std::uint64_t>(copierOffset) + place;
}

bool ScoredReading::fits() const {
    return std::any_of(scores.begin(), scores.end(),
                       [](const std::optional<PlaceScore>& score) { return score.has_value(); });
}

bool ScoredReading::found() const {
    return std::any_of(scores.begin(), scores.end(), [](const std::optional<PlaceScore>& score) {
        return score && score->evidence;
    });
}

bool ScoredReading::placeScoresBest(ScoredMapping place) const {
    const int own = PointsOf(scores[PlaceIndex(place)]);
    return std::all_of(scores.begin(), scores.end(), [own](const std::optional<PlaceScore>& other) {
        return !other || other->points <= own;
    });
}

std::string ScoredReading::undecidedReason() const {
    if (decided)
        return {};
    if (!fits())
        return "it is too short to hold a header";
    // The two best places, the best first.
    std::size_t best = 0;
    for (std::size_t i = 1; i < scores.size(); ++i)
        if (PointsOf(scores[i]) > PointsOf(scores[best]))
            best = i;
    std::optional<std::size_t> next;
    for (std::size_t i = 0; i < scores.size(); ++i)
        if (i != best && scores[i] && (!next || PointsOf(scores[i]) > PointsOf(scores[*next])))
            next = i;
    if (!scores[best]->evidence)
        return "no place in it looks like a header";
    return std::string("its ") + PlaceName(kHeaderPlaces[best]) + " and " +
           PlaceName(kHeaderPlaces[*next]) + " places look alike";
}

ScoredReading ReadScoredHeader(ByteSource& rom, std::uint64_t fileSize) {
    ScoredReading reading;
    reading.copierOffset = CopierOffsetBySize(fileSize);
    for (std::size_t i = 0; i < kHeaderPlaces.size(); ++i)
        reading.scores[i] = ScoreHeaderPlace(rom, fileSize, reading.copierOffset, kHeaderPlaces[i]);

    std::optional<std::size_t> best;
    int runnerUp = 0; // a place alone has only nothing to beat
    for (std::size_t i = 0; i < kHeaderPlaces.size(); ++i) {
        const int points = PointsOf(reading.scores[i]);
        if (!reading.scores[i])
            continue;
        if (!best || points > PointsOf(reading.scores[*best])) {
            if (best)
                runnerUp = std::max(runnerUp, PointsOf(reading.scores[*best]));
            best = i;
        } else {
            runnerUp = std::max(runnerUp, points);
        }
    }
    reading.decided = best && reading.scores[*best]->evidence &&
                      PointsOf(reading.scores[*best]) - runnerUp >= kClearMargin;
    if (reading.decided) {
        reading.mapping = kHeaderPlaces[*best].mapping;
        reading.interleaved = kHeaderPlaces[*best].interleaved;
    }
    return reading;
}

std::string ScoredPlaceName(const ScoredReading& reading) {
    return PlaceName({reading.mapping, reading.interleaved});
}

} // namespace cartolux
