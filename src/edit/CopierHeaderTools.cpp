#include "edit/CopierHeaderTools.h"

#include "common/ErrorText.h"
#include "common/FileNames.h"
#include "common/WholeFile.h"
#include "header/ByteSource.h"
#include "header/CartHeader.h"
#include "header/CopierHeaderKind.h"
#include "header/ScoredHeader.h"

#include <cerrno>
#include <cstring>

namespace cartolux {

namespace {

constexpr std::uint64_t kSizeUnit = 8 * 1024;
constexpr std::uint64_t kLargestUnitCount = 0xFFFF;
// The copier header counts units in 16 bits, so a larger image could not be described: 65535 *
// 8192 = 536862720 bytes.
constexpr std::uint64_t kLargestImage = kLargestUnitCount * kSizeUnit; // 512 MiB less 8 KiB
constexpr std::uint64_t kSmallestImage = 0x8000;

// The mode byte's two SRAM bits for a header's SRAM size code.
std::uint8_t SramBits(std::uint8_t sramSizeCode) {
    // Code 0 means no SRAM and must be tested first, or it would pass as 16 Kbit below. Code 2, 32
    // Kbit, has no bits of its own and takes those of 64 Kbit; codes above 3 all give 00.
    if (sramSizeCode == 0)
        return 0b11;
    if (sramSizeCode <= 1) // 16 Kbit
        return 0b10;
    if (sramSizeCode <= 3) // up to 64 Kbit
        return 0b01;
    return 0b00; // 256 Kbit
}

// "File 'PATH' REASON" in the window, "PATH: it REASON" on the command line.
CopierToolResult Refused(const std::string& output, const std::string& path,
                         const std::string& reason) {
    // `reason` must read on from both "File 'PATH'" and "it", so it starts with a verb, as in "is
    // empty".
    return {CopierToolResult::Kind::Refused,
            output,
            "File '" + path + "' " + reason,
            {},
            path,
            "it " + reason};
}

CopierToolResult Failed(const std::string& output, const std::string& path,
                        const std::string& message, int error) {
    return {CopierToolResult::Kind::Failed, output, message, {}, path, std::strerror(error)};
}

// The input's bytes, or in `problem` why there are none. Read whole, so a file far past any
// cartridge (and past what a copier header can count) is refused rather than loaded; a FIFO
// or a folder is refused rather than waited on.
std::optional<std::string> ReadInput(const std::string& input, const std::string& output,
                                     CopierToolResult& problem) {
    int error = 0;
    // The limit leaves room for a copier header on top of the largest image, so that such a file
    // can still be stripped.
    std::optional<std::string> bytes =
        ReadRegularFile(input, kLargestImage + kCopierHeaderSize, error);
    if (bytes)
        return bytes;
    // These error codes describe the input itself, so they become refusals; others, such as a
    // missing file or a denied read, are failures with the system's text.
    if (error == EISDIR || error == EINVAL)
        problem = Refused(output, input, "is not a regular file");
    else if (error == EFBIG)
        problem = Refused(output, input, "is too large for a ROM image");
    else
        problem = Failed(output, input, ReadErrorMessage(input, error), error);
    return std::nullopt;
}

std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The refusal of a file whose header's place the scored reading leaves open; nothing when
// decided.
std::optional<CopierToolResult> UndecidedProblem(const std::string& input,
                                                 const std::string& output, std::string_view file) {
    SpanByteSource source(BytesOf(file));
    const ScoredReading reading = ReadScoredHeader(source, file.size());
    if (reading.decided)
        return std::nullopt;
    // This reason doesn't start with a verb, so the result is built here and not through Refused,
    // which would put "it" before it.
    const std::string reason = "where its header lies is undecided: " + reading.undecidedReason();
    return CopierToolResult{CopierToolResult::Kind::Refused,
                            output,
                            "File '" + input + "': " + reason,
                            {},
                            input,
                            reason};
}

CopierToolResult Create(const std::string& output, std::string_view bytes) {
    // The check for an existing file is left to the creation itself; testing beforehand would
    // leave a gap in which another program could make the file. The path reported is the output's,
    // since that is the file concerned.
    if (const int error = CreateWholeFile(output, bytes)) {
        if (error == EEXIST)
            return Refused(output, output, "already exists");
        return Failed(output, output, WriteErrorMessage(output, error), error);
    }
    return {CopierToolResult::Kind::Written, output, {}, {}, {}, {}};
}

} // namespace

std::array<std::uint8_t, kCopierHeaderSize> CopierHeaderFor(std::span<const std::uint8_t> image) {
    std::array<std::uint8_t, kCopierHeaderSize> block{};
    // Rounds up, so a partly filled last unit counts: 33 KiB gives 5 units. An image of 4 MiB
    // gives 512, or 0x200, stored as 0x00 then 0x02.
    const std::uint64_t units = (image.size() + kSizeUnit - 1) / kSizeUnit;
    block[0] = static_cast<std::uint8_t>(units & 0xFF);
    block[1] = static_cast<std::uint8_t>(units >> 8 & 0xFF);

    SpanByteSource source(image);
    const ScoredReading reading = ReadScoredHeader(source, image.size());
    std::uint8_t sramCode = 0;
    source.read(reading.headerOffset() + kSramSizeCodeOffset, {&sramCode, 1});
    // SRAM code 3 gives 01 in bits 2-3, or 0x04; a HiROM map adds bits 4 and 5, making 0x34.
    std::uint8_t mode = static_cast<std::uint8_t>(SramBits(sramCode) << kSwcSramShift);
    if (IsHiRomMap(reading.mapping))
        mode |= kSwcHiRomBits;
    block[kSwcModeByte] = mode;
    std::copy(kSwcMark.begin(), kSwcMark.end(), block.begin() + kSwcMarkAt);
    return block;
}

std::string CopierToolOutputPath(const std::string& input, const std::optional<std::string>& folder,
                                 const std::string& extension) {
    return WithExtension(input, folder, extension);
}

CopierToolResult StripCopierHeader(const std::string& input, const std::string& output) {
    CopierToolResult problem;
    const std::optional<std::string> bytes = ReadInput(input, output, problem);
    if (!bytes)
        return problem;
    // The remainder picks the wording: 1536 bytes leave 512 and are merely too short, while 32768
    // leave 0 and have no extra 512 bytes at all.
    if (CopierOffsetBySize(bytes->size()) == 0)
        return Refused(output, input,
                       bytes->size() % 1024 == kCopierHeaderSize
                           ? "has no copier header: it is shorter than 32 KiB and 512 bytes"
                           : "has no copier header: its size is not 512 bytes over whole "
                             "kilobytes");
    if (std::optional<CopierToolResult> undecided = UndecidedProblem(input, output, *bytes))
        return *undecided;
    // The size check above ensures that at least 512 bytes are there, which both this cut and the
    // fixed-size view below rely on.
    CopierToolResult result = Create(output, std::string_view(*bytes).substr(kCopierHeaderSize));
    const auto header = BytesOf(*bytes).first<kCopierHeaderSize>();
    // The note is added only once the file is written; after a refusal or failure nothing was
    // taken off.
    if (result.kind == CopierToolResult::Kind::Written && CopierHeaderKindOf(header).nsrtData)
        result.note = "the NSRT data at 0x1E8 of its copier header went with the header";
    return result;
}

CopierToolResult AddCopierHeader(const std::string& input, const std::string& output) {
    CopierToolResult problem;
    const std::optional<std::string> bytes = ReadInput(input, output, problem);
    if (!bytes)
        return problem;
    if (bytes->empty())
        return Refused(output, input, "is empty");
    // Adding a second header would put the image 1024 bytes in, and the size would no longer show
    // that any header is there.
    if (CopierOffsetBySize(bytes->size()) != 0)
        return Refused(output, input,
                       "already has a copier header: its size is 512 bytes over whole "
                       "kilobytes");
    // With its copier header such a file would not show one by its size, and could not be
    // stripped again.
    if (CopierOffsetBySize(bytes->size() + kCopierHeaderSize) == 0)
        return Refused(output, input,
                       std::string(bytes->size() < kSmallestImage
                                       ? "is shorter than 32 KiB"
                                       : "is no whole number of kilobytes") +
                           ", so a copier header would not show by its size");
    // The mode byte says which memory map the image has.
    if (std::optional<CopierToolResult> undecided = UndecidedProblem(input, output, *bytes))
        return *undecided;
    // The block is made from the bare image, before the two are joined, because its unit count
    // must not include the header's own 512 bytes.
    const auto block = CopierHeaderFor(BytesOf(*bytes));
    std::string withHeader(block.begin(), block.end());
    withHeader += *bytes;
    return Create(output, withHeader);
}

} // namespace cartolux
