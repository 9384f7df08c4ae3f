/*
 * Checks the licensee list of the editor against a hand-written table of 155 entries, each with
 * its position, code and text. One test compares the list itself with the table, two others check
 * the mapping from code to position and back, and the last one asks for positions beyond both
 * ends. The table is the shared expectation, so an entry added to or moved in the list must be
 * changed here too, with the positions after it renumbered. Position 0 with code 0x00, "No
 * License", doubles as the answer for whatever has no entry.
 */
#include "views/LicenseeChoiceList.h"

#include <QTest>
#include <vector>

using namespace cartolux;

namespace {

// One expected row. The code is an int, the type that LicenseeChoiceCode is compared with, and the
// text points at a string literal, which lives as long as the program.
struct Entry {
    // Runs from 0 without gaps, because entries() uses it as an index into the list under test.
    int position;
    // Unique within the table, which is what makes the way back from code to position unambiguous.
    int code;
    // Not unique: "Nintendo" stands at position 1 for 0x01 and at position 33 for 0x33, so a text
    // alone can't identify an entry.
    const char* text;
};

// The editor's list, position by position.
const std::vector<Entry> kEntries = {
    {0, 0x00, "No License"},
    {1, 0x01, "Nintendo"},
    {2, 0x03, "Imagineer-Zoom"},
    {3, 0x05, "Zamuse"},
    {4, 0x06, "Falcom"},
    {5, 0x08, "Capcom"},
    {6, 0x09, "HOT B"},
    {7, 0x0A, "Jaleco"},
    {8, 0x0B, "Coconuts"},
    {9, 0x0C, "Rage Software"},
    {10, 0x0E, "Technos"},
    {11, 0x0F, "Mebio Software"},
    {12, 0x12, "Gremlin Graphics"},
    {13, 0x13, "Electronic Arts"},
    {14, 0x15, "COBRA Team"},
    {15, 0x16, "Human/Field"},
    {16, 0x17, "KOEI"},
    {17, 0x18, "Hudson Soft"},
    {18, 0x1A, "Yanoman"},
    {19, 0x1C, "TECMO"},
    {20, 0x1E, "Open System"},
    {21, 0x1F, "Virgin Games"},
    {22, 0x20, "KSS"},
    {23, 0x21, "Tokai Engeneering (SUNSOFT)"},
    {24, 0x22, "POW"},
    {25, 0x23, "Loriciel / Micro World"},
    {26, 0x26, "Enix"},
    {27, 0x27, "Loriciel/Electro Brain"},
    {28, 0x28, "Kemco"},
    {29, 0x29, "Seta Co.,Ltd."},
    {30, 0x2D, "Visit Co.,Ltd."},
    {31, 0x31, "Carrozzeria"},
    {32, 0x32, "Dynamic"},
    {33, 0x33, "Nintendo"},
    {34, 0x34, "Magifact"},
    {35, 0x35, "HECT"},
    {36, 0x3C, "Empire Software"},
    {37, 0x3D, "Loriciel"},
    {38, 0x40, "Seika Corp."},
    {39, 0x41, "UBI Soft"},
    {40, 0x46, "System "},
    {41, 0x47, "Spectrum Holobyte"},
    {42, 0x49, "Irem"},
    {43, 0x4B, "Raya Systems/Sculptured Software"},
    {44, 0x4C, "Renovation Pruducts"},
    {45, 0x4D, "Malibu Games (T*HQ Inc.)"},
    {46, 0x4F, "U.S.Gold"},
    {47, 0x50, "Absolute Entertainment"},
    {48, 0x51, "Acclaim"},
    {49, 0x52, "Activision"},
    {50, 0x53, "American Sammy"},
    {51, 0x54, "GameTek"},
    {52, 0x55, "Hi Tech"},
    {53, 0x56, "LJN Toys"},
    {54, 0x5A, "Mindscape"},
    {55, 0x5D, "Technos Japan Corp. (Tradewest)"},
    {56, 0x5F, "American Softworks Corp."},
    {57, 0x60, "Titus"},
    {58, 0x61, "Virgin Games"},
    {59, 0x62, "Maxis"},
    {60, 0x67, "Ocean"},
    {61, 0x69, "Electronic Arts"},
    {62, 0x6B, "Laser Beam"},
    {63, 0x6E, "Elite"},
    {64, 0x6F, "Electro Brain"},
    {65, 0x70, "Infogrames"},
    {66, 0x71, "Interplay"},
    {67, 0x72, "LucasArts"},
    {68, 0x73, "Sculptured Soft"},
    {69, 0x75, "STORM (Sales Curve)"},
    {70, 0x78, "THQ Software"},
    {71, 0x79, "Accolade Inc."},
    {72, 0x7A, "Triffix Entertainment"},
    {73, 0x7C, "Microprose"},
    {74, 0x7F, "Kemco"},
    {75, 0x80, "Misawa"},
    {76, 0x81, "Teichio"},
    {77, 0x82, "Namcot/Namco Ltd."},
    {78, 0x83, "1Lozc"},
    {79, 0x84, "Koei"},
    {80, 0x86, "Tokuma Shoten Intermedia"},
    {81, 0x88, "DATAM -Polystar"},
    {82, 0x8B, "Bullet-Proof Software"},
    {83, 0x8C, "Vic Tokai"},
    {84, 0x8E, "Character Soft"},
    {85, 0x8F, "I 'Max"},
    {86, 0x90, "Takara"},
    {87, 0x91, "CHUN Soft"},
    {88, 0x92, "Video System Co., Ltd."},
    {89, 0x93, "BEC"},
    {90, 0x95, "Varie"},
    {91, 0x97, "Kaneco"},
    {92, 0x99, "Pack in Video"},
    {93, 0x9A, "Nichibutsu"},
    {94, 0x9B, "TECMO"},
    {95, 0x9C, "Imagineer Co."},
    {96, 0xA0, "Wolf Team"},
    {97, 0xA4, "Konami"},
    {98, 0xA5, "K.Amusement"},
    {99, 0xA7, "Takara"},
    {100, 0xA9, "Technos Jap."},
    {101, 0xAA, "JVC"},
    {102, 0xAC, "Toei Animation"},
    {103, 0xAD, "Toho"},
    {104, 0xAF, "Namcot/Namco Ltd."},
    {105, 0xB1, "ASCII Co.Activison"},
    {106, 0xB2, "BanDai America"},
    {107, 0xB4, "Enix"},
    {108, 0xB6, "Halken"},
    {109, 0xBA, "Culture Brain"},
    {110, 0xBB, "Sunsoft"},
    {111, 0xBC, "Toshiba EMI/System Vision"},
    {112, 0xBD, "Sony (Japan) / Imagesoft"},
    {113, 0xBF, "Sammy"},
    {114, 0xC0, "Taito"},
    {115, 0xC2, "Kemco"},
    {116, 0xC3, "Square"},
    {117, 0xC4, "Tokuma Soft"},
    {118, 0xC5, "Data East"},
    {119, 0xC6, "Tonkin House"},
    {120, 0xC8, "Koei"},
    {121, 0xCA, "Konami USA"},
    {122, 0xCB, "NTVIC"},
    {123, 0xCD, "Meldac/KAZe"},
    {124, 0xCE, "PONY CANYON"},
    {125, 0xCF, "Sotsu Agency"},
    {126, 0xD0, "Disco/Taito"},
    {127, 0xD1, "Sofel"},
    {128, 0xD2, "Quest Corp."},
    {129, 0xD3, "Sigma"},
    {130, 0xD6, "Naxat"},
    {131, 0xD8, "Capcom Co., Ltd."},
    {132, 0xD9, "Banpresto"},
    {133, 0xDA, "Tomy"},
    {134, 0xDB, "Acclaim"},
    {135, 0xDD, "NCS"},
    {136, 0xDE, "Human Entertainment"},
    {137, 0xDF, "Altron"},
    {138, 0xE0, "K.K. DCE / Jaleco"},
    {139, 0xE2, "Sotsu Agency"},
    {140, 0xE4, "T& ESoft"},
    {141, 0xE5, "EPOCH Co.,Ltd."},
    {142, 0xE7, "Athena"},
    {143, 0xE8, "Asmik"},
    {144, 0xE9, "Natsume"},
    {145, 0xEA, "King Records"},
    {146, 0xEB, "Atlus"},
    {147, 0xEC, "Sony Music Entertainment"},
    {148, 0xEE, "Psygnosis"},
    {149, 0xF1, "Motown Software"},
    {150, 0xF2, "Left Field Entertainment"},
    {151, 0xF3, "Quillon Corp Inc"},
    {152, 0xF4, "Tec Magik"},
    {153, 0xF9, "Cybersoft"},
    {154, 0xFF, "Hudson Soft"},
};

} // namespace

class LicenseeChoiceListTest : public QObject {
    Q_OBJECT

private slots:
    void entries();
    void positionOfEveryCode();
    void codeOfEveryPosition();
    void positionOutsideTheList();
};

// Compares the list with the table row by row. Both the code and the text must match at the same
// position, so two swapped entries fail even though the list still holds the same set.
void LicenseeChoiceListTest::entries() {
    const auto choices = LicenseeChoices();
    // Must come before the loop: a failed QCOMPARE returns from the test, so a list that is too
    // short is never indexed beyond its end.
    QCOMPARE(choices.size(), kEntries.size());
    for (const Entry& entry : kEntries) {
        const LicenseeChoice& choice = choices[static_cast<std::size_t>(entry.position)];
        // Passed as the failure message, so a wrong code is reported with the position it was
        // found at.
        const QByteArray where = QByteArray::number(entry.position);
        QVERIFY2(choice.code == entry.code, where);
        // Compared byte for byte: "System " keeps its trailing blank.
        QCOMPARE(QByteArray(choice.text.data(), static_cast<qsizetype>(choice.text.size())),
                 QByteArray(entry.text));
    }
}

// Tries all 256 values a licensee byte can have, not just the listed ones. Code 0x08 must give
// position 5, while 0x02 has no entry and must give 0, the same position that the listed code 0x00
// has.
void LicenseeChoiceListTest::positionOfEveryCode() {
    std::vector<int> expected(256, 0); // a code without an entry selects "No License"
    for (const Entry& entry : kEntries)
        expected[static_cast<std::size_t>(entry.code)] = entry.position;

    // Mismatches are collected rather than checked one by one, so a single run reports all of
    // them. If code 0x02 gave 5, the message would read "0x02 gives 5, not 0".
    QStringList wrong;
    for (int code = 0; code < 256; ++code) {
        const int position = LicenseeChoicePosition(code);
        if (position != expected[static_cast<std::size_t>(code)])
            wrong << QStringLiteral("0x%1 gives %2, not %3")
                         .arg(code, 2, 16, QChar('0'))
                         .arg(position)
                         .arg(expected[static_cast<std::size_t>(code)]);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
}

// Goes from position to code and back again. Position 33 gives 0x33 and must return to 33, not to
// 1, although both entries read "Nintendo".
void LicenseeChoiceListTest::codeOfEveryPosition() {
    for (const Entry& entry : kEntries) {
        QCOMPARE(LicenseeChoiceCode(entry.position), entry.code);
        QCOMPARE(LicenseeChoicePosition(LicenseeChoiceCode(entry.position)), entry.position);
    }
}

// No selection in the list, or a stale index, must not read outside the table.
void LicenseeChoiceListTest::positionOutsideTheList() {
    // The value just before the first position. It gives the code of "No License", so no selection
    // and an explicit choice of position 0 have the same result.
    QCOMPARE(LicenseeChoiceCode(-1), 0x00);
    // The first position past the end, since the last entry is 154 with code 0xFF.
    QCOMPARE(LicenseeChoiceCode(155), 0x00);
}

// The functions under test work on plain values, so the test runs without a GUI application or a
// display.
QTEST_GUILESS_MAIN(LicenseeChoiceListTest)
#include "LicenseeChoiceListTest.moc"
