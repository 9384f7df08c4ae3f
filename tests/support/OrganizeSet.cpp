/*
 * Builds a folder of ROM files and archives on disk together with the DAT that describes them, and
 * hands back both as bytes for a test to compare with. Images are numbered, and a number stands
 * for the same content wherever it is used, so an input and its DAT entry agree because both come
 * from the same number. MakeOrganizeSet writes the inputs, lists the games, then passes them to
 * SetDatText, which hashes each ROM into the XML. The hashes come from the test helpers, so the
 * expected values do not rest on the code under test.
 */
#include "support/OrganizeSet.h"

#include "support/ArchiveFixtures.h"
#include "support/DumpImages.h"
#include "support/Files.h"
#include "support/Hashes.h"

#include <QDir>

namespace cartolux::test {

namespace {

// The k-th image: each of its own size, so none shares its hashes with another.
std::vector<std::uint8_t> Image(int k, bool copierHeader = false) {
    // Sizes grow by 0x4000 a step: k = 1 asks for 0xC000 bytes and k = 12 for 0x38000. A new entry
    // needs a number not yet used, unless it is meant to be a duplicate.
    return DumpImage({.imageSize = 0x8000 + 0x4000 * std::size_t(k), .copierHeader = copierHeader});
}

// Drops the 512 bytes of a copier header; the input must be at least that long.
std::vector<std::uint8_t> WithoutHeader(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin() + 512, bytes.end()};
}

std::string Name(const QString& name) {
    return name.toStdString();
}

} // namespace

QByteArray SetDatText(const QString& name, const std::vector<SetGame>& games) {
    QByteArray text = "<?xml version=\"1.0\"?>\n<datafile>\n<header><name>" +
                      name.toHtmlEscaped().toUtf8() + "</name></header>\n";
    for (const SetGame& game : games) {
        text += "<game name=\"" + game.name.toHtmlEscaped().toUtf8() + "\"";
        // A parent carries no cloneof attribute at all, rather than an empty one.
        if (!game.cloneOf.isEmpty())
            text += " cloneof=\"" + game.cloneOf.toHtmlEscaped().toUtf8() + "\"";
        text += "><description>" + game.name.toHtmlEscaped().toUtf8() + "</description>\n";
        // The CRC is padded to eight digits, as number() drops leading zeros: 0x1a2b becomes
        // "00001a2b".
        for (const auto& [rom, bytes] : game.roms) {
            text += "<rom name=\"" + rom.toHtmlEscaped().toUtf8() + "\" size=\"" +
                    QByteArray::number(qulonglong(bytes.size())) + "\" crc=\"" +
                    QByteArray::number(SlowCrc32(bytes), 16).rightJustified(8, '0') + "\" md5=\"" +
                    QByteArray::fromStdString(Hash(bytes, QCryptographicHash::Md5)) + "\" sha1=\"" +
                    QByteArray::fromStdString(Hash(bytes, QCryptographicHash::Sha1)) + "\"/>\n";
        }
        text += "</game>\n";
    }
    return text + "</datafile>\n";
}

OrganizeSet MakeOrganizeSet(const QString& folder, const QString& datPath) {
    OrganizeSet set{folder, datPath, {}, {}};
    // The file is written before the bytes are moved into the map, since the move leaves nothing
    // to write.
    const auto input = [&](const QString& file, std::vector<std::uint8_t> bytes) {
        WriteFile(folder + QLatin1Char('/') + file,
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        set.inputs[file] = std::move(bytes);
    };
    // Kept in a variable because it is used in two forms: the input has the header, while the DAT
    // entry is hashed without it.
    const std::vector<std::uint8_t> beta = Image(2, true);
    input(QStringLiteral("a.sfc"), Image(1));
    input(QStringLiteral("b.smc"), beta);
    input(QStringLiteral("sub/c.sfc"), Image(3));
    input(QStringLiteral("two1.sfc"), Image(6));
    input(QStringLiteral("two2.sfc"), Image(7));
    input(QStringLiteral("stray.bin"), Image(8));
    input(QStringLiteral("omega-us.sfc"), Image(9));
    input(QStringLiteral("omega-eu.sfc"), Image(10));
    input(QStringLiteral("omega-jp.sfc"), Image(11));
    // These two go only into archives, so set.inputs holds the nine loose files and neither
    // archive.
    const std::vector<std::uint8_t> delta = Image(4);
    const std::vector<std::uint8_t> epsilon = Image(5);
    // The zip's entry already bears the DAT's ROM name; the 7z's entry, "e.sfc", does not, so only
    // its content ties it to Epsilon.
    WriteArchive(folder + QStringLiteral("/pack.zip"), ArchiveFormat::ZipDeflated,
                 {{Name(QStringLiteral("Delta (USA).sfc")), delta}});
    WriteArchive(folder + QStringLiteral("/pack.7z"), ArchiveFormat::SevenZip,
                 {{"e.sfc", epsilon}});

    // Image 8, the stray, is absent here, and image 12 appears only here, which makes one input
    // unknown and one game missing.
    const std::vector<SetGame> games = {
        {QStringLiteral("Alpha (USA)"), {}, {{QStringLiteral("Alpha (USA).sfc"), Image(1)}}},
        {QStringLiteral("Beta (Europe)"),
         {},
         {{QStringLiteral("Beta (Europe).sfc"), WithoutHeader(beta)}}},
        {QStringLiteral("Gamma (Japan)"), {}, {{QStringLiteral("Gamma (Japan).sfc"), Image(3)}}},
        {QStringLiteral("Delta (USA)"), {}, {{QStringLiteral("Delta (USA).sfc"), delta}}},
        {QStringLiteral("Epsilon (World)"), {}, {{QStringLiteral("Epsilon (World).sfc"), epsilon}}},
        {QStringLiteral("Zeta (USA)"),
         {},
         {{QStringLiteral("Zeta (USA) (Disc 1).sfc"), Image(6)},
          {QStringLiteral("Zeta (USA) (Disc 2).sfc"), Image(7)}}},
        {QStringLiteral("Omega (USA)"), {}, {{QStringLiteral("Omega (USA).sfc"), Image(9)}}},
        {QStringLiteral("Omega (Europe) (Rev 1)"),
         QStringLiteral("Omega (USA)"),
         {{QStringLiteral("Omega (Europe) (Rev 1).sfc"), Image(10)}}},
        {QStringLiteral("Omega (Japan) (Beta)"),
         QStringLiteral("Omega (USA)"),
         {{QStringLiteral("Omega (Japan) (Beta).sfc"), Image(11)}}},
        {QStringLiteral("Missing (USA)"), {}, {{QStringLiteral("Missing (USA).sfc"), Image(12)}}},
    };
    // Keyed by ROM name alone, so names must stay unique across games or a later one replaces an
    // earlier.
    for (const SetGame& game : games) {
        for (const auto& [rom, bytes] : game.roms)
            set.data[rom] = bytes;
    }
    WriteFile(datPath, SetDatText(QStringLiteral("Organize Test"), games));
    return set;
}

} // namespace cartolux::test
