/*
 * Keeps a ROM file together with a snapshot of its content, taken by reading the file back after
 * each write.
 */
#include "support/RomOnDisk.h"

#include "support/Files.h"
#include "support/Fixtures.h"

namespace cartolux::test {

RomOnDisk::RomOnDisk(const RomRecipe& recipe) {
    write(NoisyRomImage(recipe));
}

RomOnDisk::RomOnDisk(const std::vector<std::uint8_t>& bytes) {
    write(bytes);
}

void RomOnDisk::write(const std::vector<std::uint8_t>& bytes) {
    // The name must match the one in `path`, from which the snapshot is read.
    WriteBytes(folder, QStringLiteral("game.smc"), bytes);
    before = ReadAll(path);
}

std::string RomOnDisk::bytesPath() const {
    return NativePath(path);
}

QByteArray RomOnDisk::now() const {
    return ReadAll(path);
}

} // namespace cartolux::test
