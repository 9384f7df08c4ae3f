#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace cartolux::test {

// One rom entry as a test writes it into a DAT; an empty field is left out.
struct DatRomSpec {
    QString game;
    QString rom;
    std::optional<quint64> size;
    QString crc;
    QString md5;
    QString sha1;
    QString status;
};

enum class DatForm { Logiqx, ClrMamePro };

// The entries as a DAT of the form, under the header name.
QByteArray DatText(DatForm form, const QString& name, const std::vector<DatRomSpec>& entries);

// What a report of the set should say of one entry or file, worked out by hand from how the set
// is made: path relative to the set's folder, empty fields for none.
struct ExpectedLine {
    QString status;
    QString game;
    QString rom;
    QString file;
};

// A folder of ROM files and the DAT that knows them in every way a DAT may: entries with a
// SHA-1, with only CRC32 and size, with only MD5 (a baddump), of a headered dump by the whole
// file, a CRC32 decoy of another size, a one-ROM zip, a duplicate, unknown files, a file that
// already has its DAT name, one whose DAT name another file has, and entries no file has.
struct CollectionSet {
    QString folder;
    QString datName = QStringLiteral("Collection Test");
    std::vector<DatRomSpec> entries;
    std::vector<ExpectedLine> report; // in the order of the report
    QStringList renamed;              // "old -> new" of the files a rename gives their names
    QStringList refused;              // the files whose DAT name is taken
};

// Writes the set's ROM files into `folder`, making it; fails the calling test on error.
CollectionSet MakeCollectionSet(const QString& folder);

} // namespace cartolux::test
