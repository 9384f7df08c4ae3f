#pragma once

#include "romimage/RomImageBuilder.h"

#include <QString>

namespace cartolux::test {

// The folder of real homebrew ROMs, or "" when this checkout has none beside it.
QString RealRomFolder();

// Writes a made-up ROM image into the folder under the name; fails the calling test on error.
void WriteRom(const QString& folder, const QString& name, const RomRecipe& recipe);

// Writes raw bytes into the folder under the name.
void WriteBytes(const QString& folder, const QString& name, const std::vector<std::uint8_t>& bytes);

} // namespace cartolux::test

// Skips the calling test, saying why, when the real ROMs are not there.
#define CARTOLUX_REQUIRE_REAL_ROMS(folder)                                                         \
    const QString folder = cartolux::test::RealRomFolder();                                        \
    if (folder.isEmpty())                                                                          \
        QSKIP("skipped: the real ROM fixtures (../shared/fixtures/roms) are not beside this "      \
              "checkout");
