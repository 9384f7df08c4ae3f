/*
 * Overwrites the 512-byte copier header at the front of a ROM file, in place, with one fixed
 * block. The check on its own and the change itself go through the same refusals in the same
 * order: read-only first, then what the opened file shows. The change also reads the old block
 * before it writes, so that a failed write has something to put back.
 */
#include "dialogs/CopierHeaderCleaner.h"

#include "header/CartHeader.h"
#include "header/RomFile.h"
#include "header/WritableRomFile.h"

namespace cartolux {

namespace {

using Block = std::array<std::uint8_t, kCopierHeaderSize>;

// What the file itself says against cleaning, once it is open.
ChangeOutcome ContentRefusal(const std::string& path, std::uint64_t length,
                             const HeaderLayout& layout, int error) {
    // An open or read error comes first, because length and layout mean nothing after one.
    if (error != 0)
        return WriteFailure(path, error);
    if (length < kCopierHeaderSize)
        return Refusal(path, "it is shorter than the 512 bytes of a copier header");
    if (layout.copierOffset == 0)
        return Refusal(path, "it has no copier header");
    return std::nullopt;
}

} // namespace

std::array<std::uint8_t, 512> CleanCopierBlock() {
    // The braces zero the block, so the bytes not set below are 0.
    Block block{};
    block[0] = 0x08;
    block[2] = 0xFC;
    block[3] = 0x01;
    return block;
}

ChangeOutcome CleaningRefusal(const std::string& path) {
    if (ChangeOutcome readOnly = ReadOnlyRefusal(path))
        return readOnly;
    RomFile rom(path);
    const HeaderLayout layout = LocateHeader(rom);
    return ContentRefusal(path, rom.length(), layout, rom.error());
}

ChangeOutcome CleanCopierHeader(const std::string& path) {
    if (ChangeOutcome readOnly = ReadOnlyRefusal(path))
        return readOnly;
    WritableRomFile rom(path);
    const HeaderLayout layout = LocateHeader(rom);
    if (ChangeOutcome refusal = ContentRefusal(path, rom.length(), layout, rom.error()))
        return refusal;
    Block old{};
    rom.read(0, old);
    if (rom.error() != 0)
        return WriteFailure(path, rom.error());
    if (!rom.write(0, CleanCopierBlock())) {
        // Kept before the old block goes back through a second handle, so the error told is that
        // of the first write.
        const int error = rom.error();
        WritableRomFile(path).write(0, old);
        return WriteFailure(path, error);
    }
    if (!rom.close())
        return WriteFailure(path, rom.error());
    return std::nullopt;
}

} // namespace cartolux
