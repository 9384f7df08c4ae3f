#include "edit/CopierHeaderCleaner.h"

#include "edit/JournaledWrite.h"
#include "header/CartHeader.h"
#include "header/WritableRomFile.h"
#include "header/WritePlaceCheck.h"

namespace cartolux {

namespace {

using Block = std::array<std::uint8_t, kCopierHeaderSize>;

// What the file itself says against cleaning, once it is open.
ChangeOutcome ContentRefusal(const std::string& path, WritableRomFile& rom) {
    if (ChangeOutcome problem = OpenProblem(path, rom))
        return problem;
    if (rom.length() < kCopierHeaderSize)
        return Refusal(path, "it is shorter than the 512 bytes of a copier header");
    const HeaderLayout layout = LocateHeader(rom);
    const std::optional<std::string> misplaced = WritePlaceProblem(rom, rom.length(), layout);
    // A failed read makes both results above meaningless, so it is reported before either is used.
    if (rom.error() != 0)
        return WriteFailure(path, rom.error());
    if (misplaced)
        return Refusal(path, *misplaced);
    if (layout.copierOffset == 0)
        return Refusal(path, "it has no copier header");
    return std::nullopt;
}

} // namespace

std::array<std::uint8_t, 512> CleanCopierBlock() {
    Block block{};
    block[0] = 0x08;
    // Little-endian 0x01FC is 508; with the four bytes of the two values, that makes 512.
    block[2] = 0xFC;
    block[3] = 0x01;
    return block;
}

ChangeOutcome CleanCopierHeader(const std::string& path, const std::optional<FileIdentity>& seen,
                                const ChangeConfirmation& confirm, const PositionalWrite& write) {
    if (ChangeOutcome readOnly = ReadOnlyRefusal(path))
        return readOnly;
    WritableRomFile rom(path, seen, write);
    if (ChangeOutcome refusal = ContentRefusal(path, rom))
        return refusal;
    // The length check above guarantees a full block here. These bytes are what the journal keeps
    // for an undo, so a failed read must stop before the write.
    Block old{};
    rom.read(0, old);
    if (rom.error() != 0)
        return WriteFailure(path, rom.error());
    return WriteJournaled(path, rom, 0, old, CleanCopierBlock(), confirm);
}

} // namespace cartolux
