/*
 * Looks up licensee names by numeric code in constant tables. The full table carries the list
 * wording, and a second, much shorter one holds just the names that the Properties wording
 * changes. LicenseeText searches the short table first when that wording is asked for, then falls
 * through to the full one, so a name shared by both wordings is stored once. Codes found in
 * neither table get a fixed text instead of an error.
 */
#include "header/LicenseeTable.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

namespace cartolux {

namespace {

// One table row. Several codes may carry the same name, such as 1 and 51, so a name cannot be
// turned back into its code.
struct Licensee {
    // Eight bits limit the tables to codes 0 to 255, the range of a licensee byte or of two hex
    // digits.
    std::uint8_t code;
    // Views a string literal, which lives as long as the program, so rows own nothing and the
    // tables can be constexpr.
    std::string_view name;
};

// In the list wording, in ascending order of code.
constexpr Licensee kLicensees[] = {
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

// The only names the Properties dialog words differently.
constexpr Licensee kPropertiesNames[] = {
    {28, "TECMO"},
    {238, "Psygnosis"},
};

// Differs from the "No License" that code 0 has in the table: this one stands for a code without a
// row, such as 2.
constexpr std::string_view kUnknownLicensee = "Unknown License";

// Searches from the front and returns the first row with the code, so a duplicate added further
// down would never be seen. The search does not depend on the ascending order. The code is
// compared as an int, without narrowing: 256 matches nothing rather than wrapping round to row 0.
// The pointer leads into the table behind the span and stays valid as long as that table does,
// here for the whole run.
const Licensee* Find(std::span<const Licensee> table, int code) {
    const auto found = std::ranges::find(table, code, &Licensee::code);
    return found == table.end() ? nullptr : &*found;
}

} // namespace

// Takes an int because CartHeader keeps the licensee code as one; values outside 0 to 255 are
// harmless and give the unknown text.
std::string LicenseeText(int licenseeCode, FieldWording wording) {
    // The override has to be tried before the full table, which also holds these codes. Code 238
    // gives "Psygnosis" here but "IGS" in the list wording, while code 1 has no override and gives
    // "Nintendo" in both.
    if (wording == FieldWording::Properties) {
        if (const auto* renamed = Find(kPropertiesNames, licenseeCode))
            return std::string(renamed->name);
    }
    const auto* listed = Find(kLicensees, licenseeCode);
    // Both branches are string views, so the one string built here is the caller's own copy.
    return std::string(listed ? listed->name : kUnknownLicensee);
}

} // namespace cartolux
