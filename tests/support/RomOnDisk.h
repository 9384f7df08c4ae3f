#pragma once

#include "romimage/RomImageBuilder.h"
#include "support/Sandbox.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace cartolux::test {

// One ROM file, "game.smc", in a sandbox of its own, with its bytes as written, so a test can
// tell what a change did to it.
struct RomOnDisk {
    Sandbox sandbox;
    QString folder = sandbox.folder(QStringLiteral("roms"));
    QString path = folder + QStringLiteral("/game.smc");
    QByteArray before;

    // The recipe's image with noise wherever the header rules do not look.
    explicit RomOnDisk(const RomRecipe& recipe);
    explicit RomOnDisk(const std::vector<std::uint8_t>& bytes);

    void write(const std::vector<std::uint8_t>& bytes);
    std::string bytesPath() const;
    QByteArray now() const;
};

} // namespace cartolux::test
