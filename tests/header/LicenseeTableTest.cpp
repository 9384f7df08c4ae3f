/*
 * Holds LicenseeText to a written-out table for both wordings and all 256 codes. Expected() takes
 * the wanted name from kListNames, apart from two codes that Properties words differently, Text()
 * fetches the actual one, and everyCode compares them once per wording. listWording then checks
 * totals that are not computed from kListNames, so the same slip made in the table and in the
 * tested code still shows if it changes a count or the longest name.
 */
#include "header/LicenseeTable.h"

#include <QSet>
#include <QTest>
#include <map>

using namespace cartolux;

// Makes FieldWording known to Qt's type system so that it can be a test data column. The macro has
// to stand at global scope, outside any namespace, and before addColumn and QFETCH use the type.
Q_DECLARE_METATYPE(cartolux::FieldWording)

namespace {

// The names in the list wording; every other code is "Unknown License".
const std::map<int, QString> kListNames = {
    {0, "No License"},
    {1, "Nintendo"},
    {3, "Imagineer-Zoom"},
    {5, "Zamuse"},
    {6, "Falcom"},
    {8, "Capcom"},
    {9, "HOT B"},
    {10, "Jaleco"},
    {11, "Coconuts"},
    {12, "Rage Software"},
    {14, "Technos"},
    {15, "Mebio Software"},
    {18, "Gremlin Graphics"},
    {19, "Electronic Arts"},
    {21, "COBRA Team"},
    {22, "Human/Field"},
    {23, "KOEI"},
    {24, "Hudson Soft"},
    {26, "Yanoman"},
    {28, "Tecmo"},
    {30, "Open System"},
    {31, "Virgin Games"},
    {32, "KSS"},
    {33, "Tokai Engeneering (Sunsoft)"},
    {34, "POW"},
    {35, "Loriciel / Micro World"},
    {38, "Enix"},
    {39, "Loriciel/Electro Brain"},
    {40, "Kemco"},
    {41, "Seta Co.,Ltd."},
    {45, "Visit Co.,Ltd."},
    {49, "Carrozzeria"},
    {50, "Dynamic"},
    {51, "Nintendo"},
    {52, "Magifact"},
    {53, "HECT"},
    {60, "Empire Software"},
    {61, "Loriciel"},
    {64, "Seika Corp."},
    {65, "UBI Soft"},
    {70, "System 3"},
    {71, "Spectrum Holobyte"},
    {73, "Irem"},
    {75, "Raya Systems/Sculptured Software"},
    {76, "Renovation Pruducts"},
    {77, "Malibu Games (T*HQ Inc.) / Black Pearl"},
    {79, "U.S. Gold"},
    {80, "Absolute Entertainment"},
    {81, "Acclaim"},
    {82, "Activision"},
    {83, "American Sammy"},
    {84, "GameTek"},
    {85, "Hi Tech"},
    {86, "LJN Toys"},
    {90, "Mindscape"},
    {93, "Technos Japan Corp. (Tradewest)"},
    {95, "American Softworks Corp."},
    {96, "Titus"},
    {97, "Virgin Games"},
    {98, "Maxis"},
    {103, "Ocean"},
    {105, "Electronic Arts"},
    {107, "Laser Beam"},
    {110, "Elite"},
    {111, "Electro Brain"},
    {112, "Infogrames"},
    {113, "Interplay"},
    {114, "LucasArts"},
    {115, "Sculptured Soft"},
    {117, "STORM (Sales Curve)"},
    {120, "THQ Software"},
    {121, "Accolade Inc."},
    {122, "Triffix Entertainment"},
    {124, "Microprose"},
    {127, "Kemco"},
    {128, "Misawa"},
    {129, "Teichio"},
    {130, "Namcot/Namco Ltd."},
    {131, "Lozc"},
    {132, "Koei"},
    {134, "Tokuma Shoten Intermedia"},
    {136, "DATAM-Polystar"},
    {139, "Bullet-Proof Software"},
    {140, "Vic Tokai"},
    {142, "Character Soft"},
    {143, "I'Max"},
    {144, "Takara"},
    {145, "CHUN Soft"},
    {146, "Video System Co., Ltd."},
    {147, "BEC"},
    {149, "Varie"},
    {151, "Kaneco"},
    {153, "Pack in Video"},
    {154, "Nichibutsu"},
    {155, "TECMO"},
    {156, "Imagineer Co."},
    {160, "Wolf Team"},
    {164, "Konami"},
    {165, "K.Amusement"},
    {167, "Takara"},
    {169, "Technos Jap."},
    {170, "JVC"},
    {172, "Toei Animation"},
    {173, "Toho"},
    {175, "Namcot/Namco Ltd."},
    {177, "ASCII Co. Activison"},
    {178, "BanDai America"},
    {180, "Enix"},
    {182, "Halken"},
    {186, "Culture Brain"},
    {187, "Sunsoft"},
    {188, "Toshiba EMI/System Vision"},
    {189, "Sony (Japan) Imagesoft"},
    {191, "Sammy"},
    {192, "Taito"},
    {194, "Kemco"},
    {195, "Square"},
    {196, "Tokuma Soft"},
    {197, "Data East"},
    {198, "Tonkin House"},
    {200, "KOEI"},
    {202, "Konami USA"},
    {203, "NTVIC"},
    {205, "Meldac"},
    {206, "Pony Canyon"},
    {207, "Sotsu Agency/Sunrise"},
    {208, "Disco/Taito"},
    {209, "Sofel"},
    {210, "Quest Corp."},
    {211, "Sigma"},
    {214, "Naxat"},
    {216, "Capcom Co., Ltd."},
    {217, "Banpresto"},
    {218, "Tomy"},
    {219, "Acclaim"},
    {221, "NCS"},
    {222, "Human Entertainment"},
    {223, "Altron"},
    {224, "Jaleco"},
    {226, "Yutaka"},
    {228, "T&ESoft"},
    {229, "EPOCH Co.,Ltd."},
    {231, "Athena"},
    {232, "Asmik"},
    {233, "Natsume"},
    {234, "King Records"},
    {235, "Atlus"},
    {236, "Sony Music Entertainment"},
    {238, "IGS"},
    {241, "Motown Software"},
    {242, "Left Field Entertainment"},
    {243, "Quillon Corp Inc"},
    {244, "Tec Magik"},
    {249, "Cybersoft"},
    {255, "Hudson Soft"},
};

// The two differences are tested before the map, since kListNames holds both codes with their list
// names: 28 is "Tecmo" in the list and "TECMO" in Properties, 238 is "IGS" and "Psygnosis". Other
// codes read the same in both wordings; 29, for example, is not in the map and gives "Unknown
// License" either way.
QString Expected(int code, FieldWording wording) {
    if (wording == FieldWording::Properties && code == 28)
        return "TECMO";
    if (wording == FieldWording::Properties && code == 238)
        return "Psygnosis";
    const auto found = kListNames.find(code);
    return found == kListNames.end() ? "Unknown License" : found->second;
}

QString Text(int code, FieldWording wording) {
    return QString::fromStdString(LicenseeText(code, wording));
}

} // namespace

class LicenseeTableTest : public QObject {
    Q_OBJECT

private slots:
    void everyCode_data();
    void everyCode();
    void listWording();
};

void LicenseeTableTest::everyCode_data() {
    QTest::addColumn<FieldWording>("wording");

    // A row picks the wording and the loop in everyCode goes through the codes, so the two rows
    // make 512 comparisons.
    QTest::newRow("list") << FieldWording::List;
    QTest::newRow("Properties") << FieldWording::Properties;
}

void LicenseeTableTest::everyCode() {
    QFETCH(FieldWording, wording);

    // One check after the loop reports the wrong codes together, for example 238 with "IGS"
    // instead of "Psygnosis" if Properties fell back to the list name.
    QStringList wrong;
    for (int code = 0; code < 256; ++code) {
        if (Text(code, wording) != Expected(code, wording))
            wrong << QStringLiteral("%1 gives \"%2\", not \"%3\"")
                         .arg(code)
                         .arg(Text(code, wording), Expected(code, wording));
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
}

// Facts about the whole table that a slip in one code or name would break.
void LicenseeTableTest::listWording() {
    int unknown = 0;
    // A set, so a name shared by several codes counts once: Kemco stands at 40, 127 and 194. The
    // comparison minds case, so "KOEI" at 23 and "Koei" at 132 are two names.
    QSet<QString> names;
    for (int code = 0; code < 256; ++code) {
        const QString name = Text(code, FieldWording::List);
        if (name == "Unknown License")
            ++unknown;
        else
            names.insert(name);
    }
    // 101 unknown codes leave 256 - 101 = 155 named ones, and 12 of those repeat an earlier name,
    // which gives 143. Adding or removing a licensee means changing these numbers along with
    // kListNames.
    QCOMPARE(unknown, 101);
    QCOMPARE(names.size(), 143);

    // Code 77 must hold the longest name of the list wording. Another name may be equally long,
    // but a longer one fails the loop below, with that name as the message.
    const QString longest = Text(77, FieldWording::List);
    QCOMPARE(longest, "Malibu Games (T*HQ Inc.) / Black Pearl");
    QCOMPARE(longest.size(), 38);
    for (const QString& name : names)
        QVERIFY2(name.size() <= longest.size(), qPrintable(name));
}

QTEST_GUILESS_MAIN(LicenseeTableTest)
#include "LicenseeTableTest.moc"
