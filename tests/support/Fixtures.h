#pragma once

#include "romimage/RomImageBuilder.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace cartolux::test {

// The folder of real homebrew ROMs, or "" when this checkout has none beside it.
QString RealRomFolder();

// The names of the real ROM images, or none when the folder is absent.
QStringList RealRomNames();

// One row, with a column "name", for each real ROM image; one empty row when there are none,
// so the test runs and says it skipped.
void AddRealRomRows();

// A copy of the real ROM in `folder` that its owner may write, or "" when it cannot be made.
QString WritableCopyOfRealRom(const QString& name, const QString& folder);

// The real ROMs whose header place the locator only guesses, so no write may go there: five
// with byte 299 = 0 and no copier header, two LoROM images with a letter at 0xFFC0.
QStringList UncertainRealRoms();

// Writes a made-up ROM image into the folder under the name; fails the calling test on error.
void WriteRom(const QString& folder, const QString& name, const RomRecipe& recipe);

// The same at a path given as the file system's bytes, which need not be UTF-8.
void WriteRomAt(const std::string& path, const RomRecipe& recipe);

// The recipe's image with every byte that the header rules do not look at set to a non-zero
// pattern, so that a write that strays shows in a byte-for-byte comparison.
std::vector<std::uint8_t> NoisyRomImage(const RomRecipe& recipe);

// The whole file, or an empty array when it cannot be read.
QByteArray ReadAll(const QString& path);

// Writes raw bytes into the folder under the name.
void WriteBytes(const QString& folder, const QString& name, const std::vector<std::uint8_t>& bytes);

} // namespace cartolux::test

// Recipes serve as columns of test tables.
Q_DECLARE_METATYPE(cartolux::RomRecipe)

// Skips the calling test, saying why, when the real ROMs are not there.
#define CARTOLUX_REQUIRE_REAL_ROMS(folder)                                                         \
    const QString folder = cartolux::test::RealRomFolder();                                        \
    if (folder.isEmpty())                                                                          \
        QSKIP("skipped: the real ROM fixtures (../shared/fixtures/roms) are not beside this "      \
              "checkout");
