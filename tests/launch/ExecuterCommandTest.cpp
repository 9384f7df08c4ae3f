// The program and argument list the executer is started with.
#include "launch/ExecuterCommand.h"

#include <QTest>

using namespace cartolux;

namespace {

// Converts to Qt strings so that QCOMPARE can compare whole lists and print the entry that
// differs.
QStringList Texts(const std::vector<std::string>& words) {
    QStringList texts;
    for (const std::string& word : words)
        texts << QString::fromStdString(word);
    return texts;
}

} // namespace

class ExecuterCommandTest final : public QObject {
    Q_OBJECT

private slots:
    void programWordsThenRom_data();
    void programWordsThenRom();
    void openQuoteStartsNothing();
};

void ExecuterCommandTest::programWordsThenRom_data() {
    QTest::addColumn<QString>("executer");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("rom");
    QTest::addColumn<QStringList>("arguments");

    // The parameters split at the space into two arguments, and the ROM follows as the third.
    QTest::newRow("defaults") << "Zsnes.exe"
                              << "-a -e"
                              << "/roms/GAME.SMC" << QStringList{"-a", "-e", "/roms/GAME.SMC"};
    // Empty parameters add no argument at all, not an empty one ahead of the ROM.
    QTest::newRow("no parameters") << "/usr/games/emu"
                                   << ""
                                   << "/roms/game.smc" << QStringList{"/roms/game.smc"};
    // The ROM's path is one argument, whatever a shell would make of it.
    QTest::newRow("rom path a shell would split")
        << "/usr/games/emu"
        << "-a"
        << "/my roms/$(touch x); 'it' * .smc"
        << QStringList{"-a", "/my roms/$(touch x); 'it' * .smc"};
    // Only the parameters are split into words: the spaces and quotes in the executer stay part of
    // the program's name.
    QTest::newRow("executer path as typed") << "d:/My Emu/Zsnes.exe \"q\""
                                            << "-a"
                                            << "/roms/a.smc" << QStringList{"-a", "/roms/a.smc"};
}

void ExecuterCommandTest::programWordsThenRom() {
    QFETCH(QString, executer);
    QFETCH(QString, parameters);
    QFETCH(QString, rom);
    QFETCH(QStringList, arguments);
    const auto command =
        ExecuterCommandFor(executer.toStdString(), parameters.toStdString(), rom.toStdString());
    // Returns from the test when there is no command, so the dereferences below always have a
    // value.
    QVERIFY(command);
    // The program is kept apart from the arguments, so the expected lists never contain it.
    QCOMPARE(QString::fromStdString(command->program), executer);
    QCOMPARE(Texts(command->arguments), arguments);
}

void ExecuterCommandTest::openQuoteStartsNothing() {
    // A quote that is never closed gives no command at all, rather than one built from a guess at
    // where the word ends.
    QVERIFY(!ExecuterCommandFor("/usr/games/emu", "-a \"open", "/roms/a.smc"));
}

QTEST_GUILESS_MAIN(ExecuterCommandTest)
#include "ExecuterCommandTest.moc"
