/*
 * Checks the small text functions for cutting at a NUL, trimming spaces, ending a folder path with
 * a slash and ordering names. Each test runs over a table of inputs and expected results. The
 * order is tested both by comparing two names directly and through sort keys, which must agree.
 */
#include "common/TextHelpers.h"

#include <QTest>
#include <string>
#include <string_view>

using namespace std::string_literals;

namespace {

// Keeps the full length, so a NUL inside the text reaches the function under test.
QByteArray Bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

} // namespace

class TextHelpersTest : public QObject {
    Q_OBJECT

private slots:
    // The cut falls at the first NUL and drops it with all that follows, so "a\0b\0c" gives "a".
    // The s suffix keeps such literals from ending early.
    void trimAtNul_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("no NUL") << Bytes("C:/ROMS") << Bytes("C:/ROMS");
        QTest::newRow("NUL in the middle") << Bytes("ab\0cd"s) << Bytes("ab");
        QTest::newRow("first of two NULs") << Bytes("a\0b\0c"s) << Bytes("a");
        QTest::newRow("NUL first") << Bytes("\0abc"s) << Bytes("");
        QTest::newRow("empty") << Bytes("") << Bytes("");
    }
    void trimAtNul() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(Bytes(cartolux::TrimAtNul(text.toStdString())), expected);
    }

    // Only the space character at the end is removed; tabs and spaces elsewhere stay.
    void trimTrailingSpaces_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three spaces") << "Zsnes.exe   "
                                      << "Zsnes.exe";
        QTest::newRow("leading spaces stay") << "  -a -e"
                                             << "  -a -e";
        QTest::newRow("inner spaces stay") << "my roms "
                                           << "my roms";
        QTest::newRow("only a tab is no space") << "x\t"
                                                << "x\t";
        QTest::newRow("all spaces") << "    "
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void trimTrailingSpaces() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(cartolux::TrimTrailingSpaces(text.toStdString())),
                 expected);
    }

    // A slash is added unless the last character already is one. "/home/roms/  " ends in a space,
    // so it gains a second slash, and empty text becomes the root.
    void addTrailingSlash_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("root unchanged") << "/"
                                        << "/";
        QTest::newRow("folder gains slash") << "/home/roms"
                                            << "/home/roms/";
        QTest::newRow("slash kept as is") << "/home/roms/"
                                          << "/home/roms/";
        // Blanks belong to the folder's name.
        QTest::newRow("trailing spaces kept") << "/home/roms   "
                                              << "/home/roms   /";
        QTest::newRow("slash then spaces") << "/home/roms/  "
                                           << "/home/roms/  /";
        QTest::newRow("case kept") << "/Home/Roms"
                                   << "/Home/Roms/";
        QTest::newRow("empty gives slash") << ""
                                           << "/";
    }
    void addTrailingSlash() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // AddTrailingSlash changes its argument in place, so it needs a variable of its own.
        std::string text = path.toStdString();
        cartolux::AddTrailingSlash(text);
        QCOMPARE(QString::fromStdString(text), expected);
    }

    // Each pair in both orders: at most one of them comes first, and names that differ only
    // in case still have an order.
    void nameComesBefore_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        // By plain bytes 'B' (0x42) would come before 'a' (0x61); ignoring case puts apple first.
        QTest::newRow("case ignored") << QByteArray("apple.smc") << QByteArray("Banana.smc");
        // With case ignored, the first name is the start of the second, and then the shorter one
        // comes first.
        QTest::newRow("shorter first") << QByteArray("ROM") << QByteArray("rom1");
        // Equal once case is ignored, so the bytes decide: 'R' is 0x52 and 'r' is 0x72.
        QTest::newRow("case alone: by bytes") << QByteArray("ROM.SMC") << QByteArray("rom.smc");
        // Bytes must compare as unsigned: 0xC3 as a signed char is -61 and would sort before 'z'.
        QTest::newRow("ASCII before high bytes") << QByteArray("z") << QByteArray("\xC3\x89");
        // '_' lies past 'Z' and before 'a': upper case sorts as lower.
        QTest::newRow("underscore before letters") << QByteArray("_rom") << QByteArray("ROM");
        QTest::newRow("empty first") << QByteArray("") << QByteArray("a");
    }
    // The three checks together ask for a strict order, as std::sort needs: one way round holds,
    // the reverse does not, and a name never comes before itself.
    void nameComesBefore() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QVERIFY(cartolux::NameComesBefore(first.toStdString(), second.toStdString()));
        QVERIFY(!cartolux::NameComesBefore(second.toStdString(), first.toStdString()));
        QVERIFY(!cartolux::NameComesBefore(first.toStdString(), first.toStdString()));
        // Keys written end to end in one block, as a list sorts many, compare as the names do.
        std::string keys;
        cartolux::AppendNameSortKey(keys, first.toStdString());
        // The keys follow each other in one string, so the end of the first has to be noted before
        // the second is appended.
        const std::size_t split = keys.size();
        cartolux::AppendNameSortKey(keys, second.toStdString());
        // string_view compares chars as unsigned bytes, so the two slices can be ordered without
        // going back to the names, including where only case differs.
        QVERIFY(std::string_view(keys).substr(0, split) < std::string_view(keys).substr(split));
    }
};

// These functions need no window, so the tests run on a QCoreApplication.
QTEST_GUILESS_MAIN(TextHelpersTest)
#include "TextHelpersTest.moc"
