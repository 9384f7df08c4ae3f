// Parameters split into the words a shell would pass, with nothing expanded or run.
#include "launch/ShellWords.h"

#include <QTest>

using namespace cartolux;

namespace {

// Turns the words into the type of the table's column, keeping their number and order, so that
// empty words still count in the comparison.
QStringList Texts(const std::vector<std::string>& words) {
    QStringList texts;
    for (const std::string& word : words)
        texts << QString::fromStdString(word);
    return texts;
}

} // namespace

class ShellWordsTest final : public QObject {
    Q_OBJECT

private slots:
    void splitsLikeAShell_data();
    void splitsLikeAShell();
    void refusesAnUnfinishedText_data();
    void refusesAnUnfinishedText();
};

void ShellWordsTest::splitsLikeAShell_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("default parameters") << "-a -e" << QStringList{"-a", "-e"};
    QTest::newRow("empty") << "" << QStringList{};
    // Blanks alone make no word, so the result is an empty list and not one empty word.
    QTest::newRow("blanks only") << " \t " << QStringList{};
    QTest::newRow("runs of blanks and tabs") << "  -a \t -e  " << QStringList{"-a", "-e"};
    QTest::newRow("double quotes keep blanks")
        << R"(-f "two  words")" << QStringList{"-f", "two  words"};
    QTest::newRow("single quotes keep blanks") << "'two  words'" << QStringList{"two  words"};
    // Only a blank outside quotes ends a word. Here a, "b c", 'd e' and f follow each other
    // directly and join to "ab cd ef".
    QTest::newRow("quoted parts join their word") << R"(a"b c"'d e'f)" << QStringList{"ab cd ef"};
    // A pair of quotes starts a word even with nothing inside, so four words come out, two of them
    // empty.
    QTest::newRow("empty quotes are empty words")
        << R"(-a "" '' -e)" << QStringList{"-a", "", "", "-e"};
    QTest::newRow("backslash keeps a blank") << R"(back\ slash)" << QStringList{"back slash"};
    QTest::newRow("backslash keeps a quote") << R"(it\'s \"x\")" << QStringList{"it's", "\"x\""};
    QTest::newRow("single quote closed and reopened") << R"('it'\''s')" << QStringList{"it's"};
    // Between single quotes a backslash is an ordinary character, so the one before the closing
    // quote does not keep the word open.
    QTest::newRow("backslash in single quotes stays") << R"('a\b\')" << QStringList{R"(a\b\)"};
    // In double quotes a backslash is dropped only before $, `, " and \. Before n it stays, so the
    // last two characters are a backslash and an n, not a line break.
    QTest::newRow("escapes inside double quotes")
        << R"("\$ \` \" \\ \n")" << QStringList{R"($ ` " \ \n)"};
    QTest::newRow("double quote inside single quotes")
        << R"('say "hi"')" << QStringList{"say \"hi\""};
    // A backslash and the newline after it both vanish: "-a" and "-e" become one word, and the
    // second pair, standing between blanks, leaves no empty word.
    QTest::newRow("backslash-newline joins") << "-a\\\n-e \\\n x" << QStringList{"-a-e", "x"};
    QTest::newRow("newline separates") << "-a\n-e" << QStringList{"-a", "-e"};
    QTest::newRow("UTF-8 passes whole")
        << "--title 'Zelda – Ω'" << QStringList{"--title", "Zelda – Ω"};

    // Nothing is expanded or interpreted.
    QTest::newRow("variables") << "$HOME ${PATH} \"$USER\""
                               << QStringList{"$HOME", "${PATH}", "$USER"};
    QTest::newRow("command substitution")
        << "$(touch pwned) `touch pwned` \"$(id)\""
        << QStringList{"$(touch", "pwned)", "`touch", "pwned`", "$(id)"};
    QTest::newRow("globs and tilde") << "* *.smc ?.sfc [ab] ~ ~/roms"
                                     << QStringList{"*", "*.smc", "?.sfc", "[ab]", "~", "~/roms"};
    // Only blanks separate, so the semicolon stays on "-a;" and the pipe is a word like the
    // others.
    QTest::newRow("operators are characters")
        << "-a; touch pwned | tee x > y && z &"
        << QStringList{"-a;", "touch", "pwned", "|", "tee", "x", ">", "y", "&&", "z", "&"};
    QTest::newRow("no comments") << "-a # -e" << QStringList{"-a", "#", "-e"};
}

void ShellWordsTest::splitsLikeAShell() {
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    const auto split = SplitShellWords(text.toStdString());
    // The result has to be there before it is dereferenced. Blank text passes this check with an
    // empty list.
    QVERIFY(split);
    QCOMPARE(Texts(*split), words);
}

void ShellWordsTest::refusesAnUnfinishedText_data() {
    QTest::addColumn<QString>("text");

    QTest::newRow("open double quote") << R"(-a "two words)";
    QTest::newRow("open single quote") << "-a 'two words";
    // The backslash takes the second quote into the word, so the first one is never closed.
    QTest::newRow("escaped closing quote") << R"("a\")";
    QTest::newRow("lone quote") << "\"";
    // Nothing follows the backslash that it could keep, so the text counts as unfinished.
    QTest::newRow("trailing backslash") << R"(-a \)";
    QTest::newRow("trailing backslash in double quotes") << R"("a\)";
}

void ShellWordsTest::refusesAnUnfinishedText() {
    QFETCH(QString, text);
    // A refusal is no result at all, which callers can tell from the empty list that blank text
    // gives.
    QVERIFY(!SplitShellWords(text.toStdString()));
}

QTEST_GUILESS_MAIN(ShellWordsTest)
#include "ShellWordsTest.moc"
