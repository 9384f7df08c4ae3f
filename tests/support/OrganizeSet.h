#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <vector>

namespace cartolux::test {

// A game of a DAT as a test writes it: its name, its parent and its ROMs with their bytes.
struct SetGame {
    QString name;
    QString cloneOf;
    std::vector<std::pair<QString, std::vector<std::uint8_t>>> roms; // name in the DAT, data
};

// A Logiqx DAT of the games, each ROM with its size, CRC32, MD5 and SHA-1.
QByteArray SetDatText(const QString& name, const std::vector<SetGame>& games);

// The inputs of a set in `folder` and the DAT that knows them ("Organize Test"):
//   a.sfc             Alpha (USA), loose
//   b.smc             Beta (Europe), with a copier header the DAT lists without
//   sub/c.sfc         Gamma (Japan), in a subfolder
//   pack.zip          Delta (USA): Delta (USA).sfc, a zip of exactly its one ROM
//   pack.7z           Epsilon (World): e.sfc
//   two1.sfc two2.sfc Zeta (USA), a game of two ROMs
//   stray.bin         in no DAT
//   omega-us.sfc ...  a parent and two clones: Omega (USA), (Europe) (Rev 1), (Japan) (Beta)
//   and Missing (USA), which no input has
struct OrganizeSet {
    QString folder;
    QString dat;                                         // its path
    std::map<QString, std::vector<std::uint8_t>> data;   // rom name in the DAT: its data
    std::map<QString, std::vector<std::uint8_t>> inputs; // input file: its bytes
};

OrganizeSet MakeOrganizeSet(const QString& folder, const QString& datPath);

} // namespace cartolux::test
