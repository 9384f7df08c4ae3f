/*
 * Builds a folder of made-up ROM images together with the DAT entries that describe them and the
 * results a report and a rename should give. Each image stays in memory after it is written, so
 * the sizes and hashes in the entries come from the same bytes as the files. The expected results
 * are written by hand, so a change to a file or an entry usually means changing them as well. No
 * DAT is written here: DatText turns a list of entries into text in either form, and the caller
 * decides where it goes.
 */
#include "support/CollectionSet.h"

#include "support/ArchiveFixtures.h"
#include "support/DumpImages.h"
#include "support/Fixtures.h"
#include "support/Hashes.h"

#include <QDir>
#include <QTest>
#include <span>

namespace cartolux::test {

namespace {

// The k-th image of the set: each of its own size, so no two share their hashes.
std::vector<std::uint8_t> Image(int k, bool copierHeader = false) {
    // Sizes grow by 32 KiB from 64 KiB: k = 0 gives 0x10000 bytes and k = 3 gives 0x28000. A
    // copier header comes on top of that.
    return DumpImage(
        {.imageSize = 0x10000 + 0x8000 * std::size_t(k), .copierHeader = copierHeader});
}

QString Hex(const std::string& text) {
    return QString::fromStdString(text);
}

QString CrcHex(std::span<const std::uint8_t> bytes) {
    // Padded to eight digits, so a CRC32 of 0x1a2b becomes "00001a2b".
    return QStringLiteral("%1").arg(SlowCrc32(bytes), 8, 16, QLatin1Char('0'));
}

// An entry of the whole of `bytes`, with only the fields asked for.
struct Fields {
    // Everything is on by default, so {} asks for a full entry and a call names only what it
    // leaves out.
    bool size = true;
    bool crc = true;
    bool md5 = true;
    bool sha1 = true;
};

DatRomSpec Entry(const QString& game, const QString& rom, std::span<const std::uint8_t> bytes,
                 Fields fields, const QString& status = {}) {
    DatRomSpec entry{game, rom, std::nullopt, {}, {}, {}, status};
    if (fields.size)
        entry.size = bytes.size();
    // CRC32 and SHA-1 are put in upper case here, while epsilon's CRC32 below stays in lower case,
    // so the set holds both spellings.
    if (fields.crc)
        entry.crc = CrcHex(bytes).toUpper();
    if (fields.md5)
        entry.md5 = Hex(Hash(bytes, QCryptographicHash::Md5));
    if (fields.sha1)
        entry.sha1 = Hex(Hash(bytes, QCryptographicHash::Sha1)).toUpper();
    return entry;
}

QString Quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Also escapes double quotes, which the attribute values need.
QString XmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

} // namespace

QByteArray DatText(DatForm form, const QString& name, const std::vector<DatRomSpec>& entries) {
    QString text;
    if (form == DatForm::Logiqx) {
        text = QStringLiteral("<?xml version=\"1.0\"?>\n<datafile>\n  <header><name>%1</name>"
                              "<version>1</version></header>\n")
                   .arg(XmlEscaped(name));
        for (const DatRomSpec& entry : entries) {
            // The tag is left open so that attributes can be added; the "/>" comes with the game's
            // text below.
            QString rom = QStringLiteral("<rom name=\"%1\"").arg(XmlEscaped(entry.rom));
            if (entry.size)
                rom += QStringLiteral(" size=\"%1\"").arg(*entry.size);
            for (const auto& [key, value] :
                 {std::pair{"crc", entry.crc}, std::pair{"md5", entry.md5},
                  std::pair{"sha1", entry.sha1}, std::pair{"status", entry.status}}) {
                if (!value.isEmpty())
                    rom += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(key), value);
            }
            // Both values go in with one call to arg, so a "%2" inside a game's name is not
            // mistaken for a place to fill.
            text += QStringLiteral("  <game name=\"%1\">\n    <description>%1</description>\n"
                                   "    %2/>\n  </game>\n")
                        .arg(XmlEscaped(entry.game), rom);
        }
        return (text + QStringLiteral("</datafile>\n")).toUtf8();
    }
    text = QStringLiteral("clrmamepro (\n\tname %1\n\tversion 1\n)\n").arg(Quoted(name));
    for (const DatRomSpec& entry : entries) {
        QString rom = QStringLiteral("rom ( name %1").arg(Quoted(entry.rom));
        if (entry.size)
            rom += QStringLiteral(" size %1").arg(*entry.size);
        // The same status that Logiqx calls "status" is written as "flags" in this form.
        for (const auto& [key, value] :
             {std::pair{"crc", entry.crc}, std::pair{"md5", entry.md5},
              std::pair{"sha1", entry.sha1}, std::pair{"flags", entry.status}}) {
            if (!value.isEmpty())
                rom += QStringLiteral(" %1 %2").arg(QLatin1String(key), value);
        }
        // The first bracket closes the rom, the second the game.
        text += QStringLiteral("\ngame (\n\tname %1\n\tdescription %1\n\t%2 )\n)\n")
                    .arg(Quoted(entry.game), rom);
    }
    return text.toUtf8();
}

CollectionSet MakeCollectionSet(const QString& folder) {
    CollectionSet set;
    set.folder = folder;
    // Comes before any write; missing parent folders are made too, and an existing folder is no
    // error.
    QDir().mkpath(folder);
    const auto write = [&folder](const QString& name, const std::vector<std::uint8_t>& bytes) {
        WriteBytes(folder, name, bytes);
    };
    // Two files with the same bytes share one entry: the first by name is reported as "have", the
    // other as "duplicate".
    const std::vector<std::uint8_t> alpha = Image(0);
    write(QStringLiteral("alpha.sfc"), alpha);
    write(QStringLiteral("alpha copy.sfc"), alpha);
    const std::vector<std::uint8_t> beta = Image(1);
    write(QStringLiteral("beta.smc"), beta);
    const std::vector<std::uint8_t> gamma = Image(2);
    write(QStringLiteral("gamma.sfc"), gamma);
    const std::vector<std::uint8_t> delta = Image(3, true);
    write(QStringLiteral("delta.smc"), delta);
    // This file has 0x30000 bytes, but epsilon asks for its CRC32 with 0x38000, which is the size
    // of zeta's image. No file has both, so epsilon is missing and the decoy unknown.
    const std::vector<std::uint8_t> decoy = Image(4);
    write(QStringLiteral("decoy.sfc"), decoy);
    const std::vector<std::uint8_t> zeta = Image(5);
    WriteArchive(folder + QStringLiteral("/zeta.zip"), ArchiveFormat::ZipDeflated,
                 {{"z.sfc", zeta, false}});
    // The entry's bytes are in eta.sfc, while a file with other contents already holds the DAT
    // name. The first is found but cannot be renamed; the second is unknown despite its name.
    const std::vector<std::uint8_t> eta = Image(6);
    write(QStringLiteral("eta.sfc"), eta);
    write(QStringLiteral("Eta (USA).sfc"), Image(7));
    const std::vector<std::uint8_t> theta = Image(8);
    write(QStringLiteral("Theta (USA).sfc"), theta);
    write(QStringLiteral("stranger.sfc"), Image(9));

    // The decoy's CRC32 on an entry of another size.
    DatRomSpec epsilon{QStringLiteral("Epsilon (USA)"),
                       QStringLiteral("Epsilon (USA).sfc"),
                       decoy.size() + 0x8000,
                       CrcHex(decoy),
                       {},
                       {},
                       {}};
    // Shares alpha's size but has made-up hashes, so a match by size alone would show as a wrong
    // "have".
    DatRomSpec iota{QStringLiteral("Iota (USA)"),
                    QStringLiteral("Iota (USA).sfc"),
                    0x10000,
                    QStringLiteral("0badf00d"),
                    {},
                    QString(40, QLatin1Char('0')),
                    {}};
    // Has a size and no hash; it is expected as "nodump", not as "missing".
    DatRomSpec lambda{
        QStringLiteral("Lambda (USA)"), QStringLiteral("Lambda (USA).sfc"), 0x10000, {}, {}, {},
        QStringLiteral("nodump")};
    // The report's first ten lines follow this order; the duplicate and the unknown files come
    // after them.
    set.entries = {
        Entry(QStringLiteral("Alpha (USA)"), QStringLiteral("Alpha (USA).sfc"), alpha, {}),
        Entry(QStringLiteral("Beta (Europe)"), QStringLiteral("Beta (Europe).sfc"), beta,
              {.md5 = false, .sha1 = false}),
        Entry(QStringLiteral("Gamma (Japan)"), QStringLiteral("Gamma (Japan).sfc"), gamma,
              {.size = false, .crc = false, .sha1 = false}, QStringLiteral("baddump")),
        // A headered DAT: size and hashes of the whole file.
        Entry(QStringLiteral("Delta (USA)"), QStringLiteral("Delta (USA).smc"), delta,
              {.md5 = false}),
        epsilon,
        Entry(QStringLiteral("Zeta (World)"), QStringLiteral("Zeta (World).sfc"), zeta, {}),
        Entry(QStringLiteral("Eta (USA)"), QStringLiteral("Eta (USA).sfc"), eta, {}),
        Entry(QStringLiteral("Theta (USA)"), QStringLiteral("Theta (USA).sfc"), theta, {}),
        iota,
        lambda,
    };

    // The list's order, names without regard to case: "alpha copy.sfc" before "alpha.sfc",
    // "Eta (USA).sfc" before "eta.sfc".
    set.report = {
        {"have", "Alpha (USA)", "Alpha (USA).sfc", "alpha copy.sfc"},
        {"have", "Beta (Europe)", "Beta (Europe).sfc", "beta.smc"},
        {"have", "Gamma (Japan)", "Gamma (Japan).sfc", "gamma.sfc"},
        {"have", "Delta (USA)", "Delta (USA).smc", "delta.smc"},
        {"missing", "Epsilon (USA)", "Epsilon (USA).sfc", ""},
        {"have", "Zeta (World)", "Zeta (World).sfc", "zeta.zip/z.sfc"},
        {"have", "Eta (USA)", "Eta (USA).sfc", "eta.sfc"},
        {"have", "Theta (USA)", "Theta (USA).sfc", "Theta (USA).sfc"},
        {"missing", "Iota (USA)", "Iota (USA).sfc", ""},
        {"nodump", "Lambda (USA)", "Lambda (USA).sfc", ""},
        {"duplicate", "Alpha (USA)", "Alpha (USA).sfc", "alpha.sfc"},
        {"unknown", "", "", "decoy.sfc"},
        {"unknown", "", "", "Eta (USA).sfc"},
        {"unknown", "", "", "stranger.sfc"},
    };
    // A file keeps its own extension: beta.smc stays .smc although its entry says .sfc, and the
    // zip is renamed rather than the ROM inside. Theta already has its name and is in neither
    // list.
    set.renamed = {"beta.smc -> Beta (Europe).smc", "delta.smc -> Delta (USA).smc",
                   "gamma.sfc -> Gamma (Japan).sfc", "zeta.zip -> Zeta (World).zip"};
    // Both alpha files want the same name, so neither gets it.
    set.refused = {"alpha copy.sfc", "alpha.sfc", "eta.sfc"};
    return set;
}

} // namespace cartolux::test
