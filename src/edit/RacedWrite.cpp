#include "edit/RacedWrite.h"

#include "edit/ChangedFile.h"
#include "header/WritableRomFile.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace cartolux {

namespace {

// The bytes around a place: the blocks of the file it lies in, as a disk writes them.
constexpr std::uint64_t kAround = 4096;
constexpr auto kOtherWriteSettles = std::chrono::milliseconds(50);

} // namespace

bool IsExactly(WritableRomFile& rom, const std::string& sha1) {
    const std::optional<FileKey> now = rom.keyNow();
    if (!now || now->size != rom.length())
        return false;
    const std::optional<std::string> found = ChangedContentsSha1({rom, 0, {}});
    return found && *found == sha1;
}

WrittenPlace::WrittenPlace(WritableRomFile& rom, std::uint64_t offset, std::size_t size)
    : offset_(offset)
    , from_(offset / kAround * kAround) {
    const std::uint64_t to =
        std::min(rom.length(), (offset + size + kAround - 1) / kAround * kAround);
    around_.resize(static_cast<std::size_t>(to - from_));
    rom.read(from_, around_);
}

std::vector<std::uint8_t> WrittenPlace::now(WritableRomFile& rom) const {
    std::vector<std::uint8_t> bytes(around_.size());
    rom.read(from_, bytes);
    return bytes;
}

bool WrittenPlace::unchanged(WritableRomFile& rom) const {
    return now(rom) == around_ && rom.error() == 0;
}

void WrittenPlace::putBackIfAlone(WritableRomFile& rom, std::span<const std::uint8_t> written,
                                  std::span<const std::uint8_t> old) const {
    std::this_thread::sleep_for(kOtherWriteSettles);
    const std::vector<std::uint8_t> bytes = now(rom);
    if (rom.error() != 0)
        return;
    const auto at = static_cast<std::ptrdiff_t>(offset_ - from_);
    const auto size = static_cast<std::ptrdiff_t>(written.size());
    const bool stillOurs =
        std::equal(bytes.begin() + at, bytes.begin() + at + size, written.begin(), written.end());
    const bool aroundAsBefore =
        std::equal(bytes.begin(), bytes.begin() + at, around_.begin()) &&
        std::equal(bytes.begin() + at + size, bytes.end(), around_.begin() + at + size);
    if (stillOurs && aroundAsBefore)
        rom.write(offset_, old);
}

} // namespace cartolux
