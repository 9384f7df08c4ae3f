// One game one ROM: what a No-Intro name's tags say, the parent/clone groups of a DAT (by its
// cloneof, else by the names without their tags) and the one game kept of each, by region,
// language, revision and release, the same every time.
#include "dat/GameChoice.h"

#include "dat/CloneGroups.h"
#include "dat/DatBuilder.h"
#include "dat/DatLoad.h"
#include "dat/NameTags.h"

#include <QTest>

using namespace cartolux;

namespace {

using Strings = std::vector<std::string>;
using Groups = std::vector<std::vector<std::size_t>>;

// Each pair is a game's name and its parent, and an empty parent stands for a game without a
// cloneof. The games keep the order of the list, so the numbers in the expected groups are
// positions in it.
DatFile DatOf(const std::vector<std::pair<std::string, std::string>>& games) {
    DatBuilder dat;
    for (const auto& [name, parent] : games)
        dat.addGame({name, name, parent, {}});
    return dat.finish();
}

// The names of the games the choice keeps.
Strings Kept(const DatFile& dat, const GamePreferences& preferences) {
    // The one DAT goes in as a span of length 1, which is why the loop below asks about DAT 0.
    const GameChoice choice = ChooseOneGameOneRom(std::span(&dat, 1), preferences);
    Strings kept;
    // The walk follows the DAT, so the result is in DAT order and not in order of preference. Rows
    // that expect several names have to list them that way.
    for (std::size_t g = 0; g < dat.games().size(); ++g) {
        if (choice.keeps(0, g))
            kept.emplace_back(dat.games()[g].name());
    }
    return kept;
}

} // namespace

// QTest::addColumn and QFETCH need a metatype for each column type that Qt does not know. The
// macro specializes a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Strings)
Q_DECLARE_METATYPE(Groups)
Q_DECLARE_METATYPE(std::vector<unsigned>)
Q_DECLARE_METATYPE(cartolux::GamePreferences)
using NamedGames = std::vector<std::pair<std::string, std::string>>;
// The alias is needed because the preprocessor would split the type at the comma inside std::pair
// and see two macro arguments.
Q_DECLARE_METATYPE(NamedGames)

class GameChoiceTest final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first, then the slot of the same name once for each row
    // it made.
    void tagsOfNames_data();
    void tagsOfNames();
    void groups_data();
    void groups();
    void oneOfEachGroup_data();
    void oneOfEachGroup();
    void logiqxNamesParents();
};

void GameChoiceTest::tagsOfNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Strings>("regions");
    QTest::addColumn<Strings>("languages");
    QTest::addColumn<std::vector<unsigned>>("revision");
    QTest::addColumn<bool>("prerelease");
    // An empty list is what a name without a revision or version tag gives.
    const std::vector<unsigned> none;
    QTest::newRow("plain") << "Game (USA)"
                           << "Game" << Strings{"USA"} << Strings{"En"} << none << false;
    QTest::newRow("regions and languages")
        << "Game (USA, Europe) (En,Fr,De)"
        << "Game" << Strings{"USA", "Europe"} << Strings{"En", "Fr", "De"} << none << false;
    // USA implies En and Japan implies Ja when no language tag is present, but Europe implies no
    // language, so the list stays empty.
    QTest::newRow("a region of many languages says none")
        << "Game (Europe)"
        << "Game" << Strings{"Europe"} << Strings{} << none << false;
    QTest::newRow("revision") << "Game (Japan) (Rev 2)"
                              << "Game" << Strings{"Japan"} << Strings{"Ja"}
                              << std::vector<unsigned>{2} << false;
    // Letters count from A as 1, so Rev A and Rev 1 give the same revision.
    QTest::newRow("lettered revision")
        << "Game (USA) (Rev A)"
        << "Game" << Strings{"USA"} << Strings{"En"} << std::vector<unsigned>{1} << false;
    // The parts between the dots are read as separate whole numbers: v1.10 gives {1, 10}, which
    // differs from {1, 1}.
    QTest::newRow("version") << "Game (World) (v1.10)"
                             << "Game" << Strings{"World"} << Strings{"En"}
                             << std::vector<unsigned>{1, 10} << false;
    // "Beta 2" shows that a number after the kind still marks a prerelease, and that this number
    // is not taken for a revision.
    for (const char* kind : {"Beta", "Proto", "Demo", "Sample", "Beta 2"})
        QTest::newRow(kind) << QStringLiteral("Game (USA) (%1)").arg(QLatin1String(kind)) << "Game"
                            << Strings{"USA"} << Strings{"En"} << none << true;
    // The tag has to match as a word. A test for the beginning "Beta" alone would wrongly mark
    // this game.
    QTest::newRow("not a prerelease: Betamax")
        << "Game (USA) (Betamax)"
        << "Game" << Strings{"USA"} << Strings{"En"} << none << false;
    QTest::newRow("untagged, blanks tidied")
        << "  Game  Two "
        << "Game Two" << Strings{} << Strings{} << none << false;
    // Without the closing bracket there is no tag, so USA is not read as a region and implies no
    // language either.
    QTest::newRow("unclosed tag kept in the title")
        << "Game (USA"
        << "Game (USA" << Strings{} << Strings{} << none << false;
}

void GameChoiceTest::tagsOfNames() {
    QFETCH(QString, name);
    const NameTags tags = ReadNameTags(name.toStdString());
    QFETCH(QString, title);
    QFETCH(Strings, regions);
    QFETCH(Strings, languages);
    QFETCH(std::vector<unsigned>, revision);
    QFETCH(bool, prerelease);
    QCOMPARE(QString::fromStdString(tags.title), title);
    QCOMPARE(tags.regions, regions);
    QCOMPARE(tags.languages, languages);
    QCOMPARE(tags.revision, revision);
    QCOMPARE(tags.prerelease, prerelease);
}

void GameChoiceTest::groups_data() {
    QTest::addColumn<NamedGames>("games");
    QTest::addColumn<Groups>("groups");
    using Games = NamedGames;
    // Members stand in DAT order and groups in order of their first member. Game 2 shares no title
    // with game 0, so only its cloneof can bring them together.
    QTest::newRow("by cloneof") << Games{{"A (USA)", ""},
                                         {"B (USA)", ""},
                                         {"Other name (Japan)", "A (USA)"},
                                         {"B (Europe)", "B (USA)"}}
                                << Groups{{0, 2}, {1, 3}};
    // A3 names A2, which names A. The chain has to be followed to its end, or A3 would land in a
    // group of its own.
    QTest::newRow("a clone of a clone goes with the first parent")
        << Games{{"A", ""}, {"A2", "A"}, {"A3", "A2"}} << Groups{{0, 1, 2}};
    // "X (USA)" is not among the games, yet both clones name it, and that shared name is enough to
    // join games 0 and 2.
    QTest::newRow("clones of a parent the DAT lacks go together")
        << Games{{"X (Japan)", "X (USA)"}, {"Y", ""}, {"X (Europe)", "X (USA)"}}
        << Groups{{0, 2}, {1}};
    // Following the parents from A leads to B and back to A, so the walk has to notice the repeat.
    // Both games still end in one group.
    QTest::newRow("a loop of cloneof ends") << Games{{"A", "B"}, {"B", "A"}} << Groups{{0, 1}};
    // The titles are A, A, AB and A. They are compared whole, so AB stays apart although it begins
    // with A.
    QTest::newRow("without cloneof, by names without tags")
        << Games{{"A (USA)", ""}, {"A (Japan) (Rev 1)", ""}, {"AB (USA)", ""}, {"A", ""}}
        << Groups{{0, 1, 3}, {2}};
}

void GameChoiceTest::groups() {
    QFETCH(NamedGames, games);
    QFETCH(Groups, groups);
    QCOMPARE(CloneGroups(DatOf(games)), groups);
}

void GameChoiceTest::oneOfEachGroup_data() {
    QTest::addColumn<Strings>("names");
    QTest::addColumn<GamePreferences>("preferences");
    QTest::addColumn<Strings>("kept");
    const Strings family{"Game (USA)", "Game (Europe) (En,Fr)", "Game (Japan)",
                         "Game (USA) (Rev 1)", "Game (USA) (Beta)"};
    // The preferences are regions, languages and whether prereleases are dropped. USA leaves games
    // 0, 3 and 4; the beta loses to releases, and Rev 1 beats the game without a revision.
    QTest::newRow("region first, then the latest revision")
        << family << GamePreferences{{"USA"}, {}, false} << Strings{"Game (USA) (Rev 1)"};
    // No game is from Korea, so Japan decides. USA comes later in the list, and its Rev 1 no
    // longer matters.
    QTest::newRow("the first region that has one")
        << family << GamePreferences{{"Korea", "Japan", "USA"}, {}, false}
        << Strings{"Game (Japan)"};
    QTest::newRow("language decides between regions alike")
        << Strings{"Game (Japan)", "Game (Europe) (Fr)", "Game (Europe) (En)"}
        << GamePreferences{{"Europe"}, {"En"}, false} << Strings{"Game (Europe) (En)"};
    QTest::newRow("the region's language counts")
        << Strings{"Game (Japan)", "Game (France)"} << GamePreferences{{}, {"Fr"}, false}
        << Strings{"Game (France)"};
    // World ties with Europe on region, so the revision decides. Were World ranked lower, "Game
    // (Europe)" would be kept.
    QTest::newRow("World counts for every region")
        << Strings{"Game (Japan)", "Game (World) (Rev 1)", "Game (Europe)"}
        << GamePreferences{{"Europe"}, {}, false} << Strings{"Game (World) (Rev 1)"};
    QTest::newRow("a release over a prerelease")
        << Strings{"Game (USA) (Proto)", "Game (Japan)"} << GamePreferences{{}, {}, false}
        << Strings{"Game (Japan)"};
    // Region is weighed before release state; the row above, without a region, goes the other way.
    QTest::newRow("a preferred prerelease over another region's release")
        << Strings{"Game (USA) (Proto)", "Game (Japan)"} << GamePreferences{{"USA"}, {}, false}
        << Strings{"Game (USA) (Proto)"};
    // The flag takes the Proto out before regions are compared, so the preference for USA finds
    // nothing and Japan is left.
    QTest::newRow("no prereleases drops them")
        << Strings{"Game (USA) (Proto)", "Game (Japan)"} << GamePreferences{{"USA"}, {}, true}
        << Strings{"Game (Japan)"};
    QTest::newRow("a group of prereleases alone keeps none")
        << Strings{"Game (USA) (Beta)", "Other (USA)"} << GamePreferences{{}, {}, true}
        << Strings{"Other (USA)"};
    QTest::newRow("all alike: the first")
        << Strings{"Game (USA)", "Game (USA) (Alt)"} << GamePreferences{} << Strings{"Game (USA)"};
}

void GameChoiceTest::oneOfEachGroup() {
    QFETCH(Strings, names);
    QFETCH(GamePreferences, preferences);
    std::vector<std::pair<std::string, std::string>> games;
    // No parents are given, so the groups come from the names without their tags.
    for (const std::string& name : names)
        games.emplace_back(name, "");
    const DatFile dat = DatOf(games);
    QFETCH(Strings, kept);
    QCOMPARE(Kept(dat, preferences), kept);
    // Made from the DAT alone: the same again.
    QCOMPARE(Kept(dat, preferences), Kept(dat, preferences));
}

// A parent the DAT names wins ties over its clones, whatever their order.
void GameChoiceTest::logiqxNamesParents() {
    // The clone comes first and equals its parent in region, language and revision. By order alone
    // the clone would be kept, so the result shows that the parent's rank comes before the order.
    const DatLoad loaded = ParseDatText(
        "<datafile><game name=\"Clone (USA)\" cloneof=\"Parent (USA)\" romof=\"Parent (USA)\">"
        "<rom name=\"c.sfc\" size=\"1\"/></game>"
        "<game name=\"Parent (USA)\"><rom name=\"p.sfc\" size=\"1\"/></game></datafile>");
    // QCOMPARE leaves the test when it fails, so front() below is not reached with an empty list.
    QCOMPARE(loaded.dats.size(), std::size_t(1));
    QCOMPARE(Kept(loaded.dats.front(), {}), Strings{"Parent (USA)"});
}

QTEST_GUILESS_MAIN(GameChoiceTest)
#include "GameChoiceTest.moc"
