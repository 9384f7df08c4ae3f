// The Options dialog of the real main window over a settings file of the test's own: the check
// and the writes of "OK", the read-back of "Cancel", the file and font choices.
#include "dialogs/OptionsDialog.h"

#include "browser/RomListView.h"
#include "common/ProfileFile.h"
#include "common/Settings.h"
#include "shell/MainWindow.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/RomListLoad.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"
#include "support/SearchPathFirst.h"
#include "support/WindowDriver.h"
#include "widgets/Twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace cartolux;

namespace {

// Runs the Options dialog inside a loaded main window over a settings file in a sandbox, with a
// scripted prompter answering in place of message, file and font dialogs. The constructor must
// write the settings and enter the ROM folder before it builds and loads the window, because the
// dialog's fields already hold the file's values once the load is done. A test then edits the
// fields, presses OK or Cancel, and compares the fields, the prompter's records and the bytes of
// the file. The members depend on their order: the folder is made by the sandbox, and the window
// is destroyed before the prompter and the sandbox it works with.
struct Fixture {
    test::Sandbox sandbox;
    QString roms = sandbox.folder(QStringLiteral("roms"));
    test::ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> window;
    OptionsDialog* dialog = nullptr;

    // The Rom line is appended to the given text, so that text has to end inside the [General]
    // section. With the default the file ends "Command=-x -y", then "Rom=" and the folder.
    explicit Fixture(const QByteArray& settings = "[General]\nPath=/opt/emu/run\nCommand=-x -y\n") {
        test::WriteFile(sandbox.settingsFile(), settings + "Rom=" + QFile::encodeName(roms) + "\n");
        sandbox.enter(roms);
        window = std::make_unique<MainWindow>(prompter);
        window->Form1_Load();
        QVERIFY(test::WaitForRomList(*window));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Taken from the window and not deleted here; it must not be used after the window is
        // gone.
        dialog = test::WindowDriver(*window).options();
    }

    // Shown without its modal loop, so the test drives it step by step.
    void showDialog() const {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
    }
    // Reads the settings file itself at each call, so a test sees what was stored and not what the
    // fields happen to show.
    QString setting(const char* key) const {
        return QString::fromStdString(
            ReadSetting(sandbox.settingsFile().toStdString(), "General", key));
    }
    // A file that opens for reading, in the sandbox.
    QString existingFile(const QString& name) const {
        // The folder lies beside "roms", the current folder, which is what lets "../emu/my emu"
        // name a file made here.
        const QString path = sandbox.folder(QStringLiteral("emu")) + QLatin1Char('/') + name;
        QFile file(path);
        // QVERIFY returns without a value and cannot stand in a function that returns a string, so
        // a failure ends the whole run. The file is left empty and is closed when the function
        // returns.
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// whose name it extends, so the two have to be renamed together.
class OptionsDialogTest final : public QObject {
    Q_OBJECT

private slots:
    void ctrlOOpensItCentredAndModal();
    void okRefusesAMissingExecuter_data();
    void okRefusesAMissingExecuter();
    void enterPressesOk();
    void okWritesPathThenCommand_data();
    void okWritesPathThenCommand();
    void cancelReadsBothFieldsBack_data();
    void cancelReadsBothFieldsBack();
    void valuesKeepTheirBytesThroughOkAndCancel_data();
    void valuesKeepTheirBytesThroughOkAndCancel();
    void browseSetsTheExecuterOnlyWhenChosen();
    void fontFaceReachesTheListAndOutlivesCancel();
};

void OptionsDialogTest::ctrlOOpensItCentredAndModal() {
    Fixture f;
    bool seen = false;
    // Set before the key press, because the press does not return while the modal dialog is open.
    // The timer fires in the dialog's own event loop, and the click on Cancel at the end of the
    // checks lets the press return.
    QTimer::singleShot(0, f.dialog, [&] {
        seen = true;
        QVERIFY(f.dialog->isVisible() && f.dialog->isModal());
        QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Options"));
        // Half of the space left over is the expected position. On a screen 1920 wide with a frame
        // of 350 that is (1920 - 350) / 2 = 785, so an x from 781 to 789 passes.
        const QRect screen = f.dialog->screen()->geometry();
        // Within the frame's few pixels, which are not known before the first showing.
        QVERIFY(std::abs(f.dialog->x() -
                         (screen.width() - f.dialog->frameGeometry().width()) / 2) <= 4);
        QVERIFY(std::abs(f.dialog->y() -
                         (screen.height() - f.dialog->frameGeometry().height()) / 2) <= 4);

        QCOMPARE(test::OptionsControls(f.dialog).SSTab1()->count(), 1);
        QCOMPARE(test::OptionsControls(f.dialog).SSTab1()->tabText(0), QStringLiteral("General"));
        auto* programs =
            test::OptionsControls(f.dialog).SSTab1()->widget(0)->findChild<QGroupBox*>();
        QVERIFY(programs);
        QCOMPARE(programs->title(), QStringLiteral("Programs"));
        for (QWidget* inFrame : QWidgetList{test::OptionsControls(f.dialog).Text1(),
                                            test::OptionsControls(f.dialog).Text2(),
                                            test::OptionsControls(f.dialog).Command3()})
            QCOMPARE(inFrame->parentWidget(), programs);
        // The font button sits on the tab page itself, outside the group box that holds the two
        // fields and the browse button.
        QCOMPARE(test::OptionsControls(f.dialog).Command4()->parentWidget(),
                 test::OptionsControls(f.dialog).SSTab1()->widget(0));
        QStringList captions;
        for (const QPushButton* button : {test::OptionsControls(f.dialog).Command3(),
                                          test::OptionsControls(f.dialog).Command4(),
                                          test::OptionsControls(f.dialog).Command2(),
                                          test::OptionsControls(f.dialog).Command1()})
            captions << button->text();
        QCOMPARE(captions, (QStringList{"...", "&Font...", "OK", "Cancel"}));
        QVERIFY(test::OptionsControls(f.dialog).Command2()->isDefault());
        // A twip is 1/1440 of an inch, so at 96 dpi a pixel is 15 twips and 5175 twips are 345
        // pixels.
        QCOMPARE(PixelsToTwips(f.dialog->width(), LogicalDpi(f.dialog)), 5175);
        test::OptionsControls(f.dialog).Command1()->click();
    });
    QTest::keyClick(f.window.get(), Qt::Key_O, Qt::ControlModifier);
    // Without this the test would pass even if the dialog had never opened and none of the checks
    // in the timer had run.
    QVERIFY(seen);
    QVERIFY(f.dialog->isHidden());
}

void OptionsDialogTest::okRefusesAMissingExecuter_data() {
    QTest::addColumn<QString>("executer"); // "ROMS" stands for the current folder
    QTest::newRow("the initial name, not in the current folder") << "Zsnes.exe";
    QTest::newRow("missing full path") << "ROMS/missing";
    // The path exists but is a folder, so existence alone must not satisfy the check.
    QTest::newRow("a folder") << "ROMS";
    QTest::newRow("empty") << "";
    // Looked up on the search path, as "Run" looks it up, not in the current folder.
    QTest::newRow("bare name only in the current folder") << "here.exe";
}

void OptionsDialogTest::okRefusesAMissingExecuter() {
    QFETCH(QString, executer);
    Fixture f;
    QFile here(f.roms + QStringLiteral("/here.exe"));
    QVERIFY(here.open(QIODevice::WriteOnly));
    // Made executable so that its place is the sole reason to refuse the bare name: the file
    // exists and could be run, but its folder is not searched.
    QVERIFY(here.setPermissions(here.permissions() | QFile::ExeOwner));
    here.close();
    const QByteArray before = test::ReadAll(f.sandbox.settingsFile());
    f.showDialog();
    executer.replace(QStringLiteral("ROMS"), f.roms);
    test::OptionsControls(f.dialog).Text1()->setText(executer);
    // The command is changed too, so a write of the command despite the refused executer would
    // show in the comparison of the file's bytes.
    test::OptionsControls(f.dialog).Text2()->setText(QStringLiteral("--new"));

    test::OptionsControls(f.dialog).Command2()->click();
    QCOMPARE(f.prompter.shown.size(), 1);
    // The message quotes the text as typed, not a resolved path; for the empty row it reads "File
    // '' not found".
    QCOMPARE(f.prompter.shown.first().text, QStringLiteral("File '%1' not found").arg(executer));
    QCOMPARE(f.prompter.shown.first().title, QStringLiteral("Error"));
    QCOMPARE(f.prompter.shown.first().style, MessageStyle::Critical);
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(test::ReadAll(f.sandbox.settingsFile()), before);
}

// Return is sent to the command field and the keypad's Enter to the executer field. The first
// press is refused, which leaves the dialog open for the second.
void OptionsDialogTest::enterPressesOk() {
    Fixture f;
    f.showDialog();
    test::OptionsControls(f.dialog).Text1()->setText(QStringLiteral("Zsnes.exe"));
    QTest::keyClick(test::OptionsControls(f.dialog).Text2(), Qt::Key_Return);
    QCOMPARE(f.prompter.shown.size(), 1);
    QCOMPARE(f.prompter.shown.first().text, QStringLiteral("File 'Zsnes.exe' not found"));

    // A full path passes although existingFile gives the file no execute permission.
    test::OptionsControls(f.dialog).Text1()->setText(f.existingFile(QStringLiteral("emu")));
    QTest::keyClick(test::OptionsControls(f.dialog).Text1(), Qt::Key_Enter);
    QVERIFY(f.dialog->isHidden());
    QCOMPARE(f.setting("Path"), test::OptionsControls(f.dialog).Text1()->text());
}

void OptionsDialogTest::okWritesPathThenCommand_data() {
    QTest::addColumn<QString>("typed"); // "EMU" stands for the executer's folder
    QTest::newRow("full path") << "EMU/my emu";
    QTest::newRow("relative path") << "../emu/my emu";
    QTest::newRow("bare name on the search path") << "my emu";
}

void OptionsDialogTest::okWritesPathThenCommand() {
    QFETCH(QString, typed);
    // Both keys missing, so each write adds its line at the end of the section, in write order.
    Fixture f("[Other]\nPath=elsewhere\n[General]\n");
    // Added after the fixture is built, since its constructor appends the Rom line at the end and
    // that line has to fall into [General]. The section behind it shows that new keys go to the
    // end of [General] and not to the end of the file.
    test::WriteFile(f.sandbox.settingsFile(),
                    test::ReadAll(f.sandbox.settingsFile()) + "[Last]\nKeep=1\n");
    const QString executer = f.existingFile(QStringLiteral("my emu"));
    // The row with the bare name needs the execute permission, as that name is looked up on the
    // search path like a program to run.
    QVERIFY(
        QFile::setPermissions(executer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const test::SearchPathFirst searchPath(QFileInfo(executer).path());
    // The replacement is case-sensitive: "EMU/my emu" becomes a full path, while "../emu/my emu"
    // and "my emu" stay as they are.
    typed.replace(QStringLiteral("EMU"), QFileInfo(executer).path());
    f.showDialog();
    test::OptionsControls(f.dialog).Text1()->setText(typed);
    test::OptionsControls(f.dialog).Text2()->setText(QStringLiteral("-f \"two words\""));

    test::OptionsControls(f.dialog).Command2()->click();
    QVERIFY(f.prompter.shown.isEmpty());
    QVERIFY(f.dialog->isHidden());
    QCOMPARE(f.setting("Path"), test::OptionsControls(f.dialog).Text1()->text());
    QCOMPARE(f.setting("Command"), QStringLiteral("-f \"two words\""));
    const QByteArray text = test::ReadAll(f.sandbox.settingsFile());
    const qsizetype general = text.indexOf("[General]");
    // The search starts at [General], so the Path line of [Other] is not taken for the new one.
    const qsizetype path = text.indexOf("Path=", general);
    const qsizetype command = text.indexOf("Command=", general);
    // A text that is not found gives -1 and breaks the chain, so this checks that the keys are
    // present as well as their order.
    QVERIFY(general < path && path < command && command < text.indexOf("[Last]"));
    QVERIFY(text.startsWith("[Other]\nPath=elsewhere\n"));
}

void OptionsDialogTest::cancelReadsBothFieldsBack_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("escape"); // Escape instead of the button
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("command");

    const QByteArray both = "[General]\nPath=/opt/emu/run\nCommand=-x -y\n";
    QTest::newRow("both keys") << both << false << "/opt/emu/run"
                               << "-x -y";
    QTest::newRow("Escape cancels") << both << true << "/opt/emu/run"
                                    << "-x -y";
    // A key that is missing from the file has to empty its field on Cancel, not leave the edited
    // text in it.
    QTest::newRow("no Command key")
        << QByteArray("[General]\nPath=/opt/emu/run\n") << false << "/opt/emu/run"
        << "";
    QTest::newRow("no Path key") << QByteArray("[General]\nCommand=-x\n") << false << ""
                                 << "-x";
    // The empty settings are a signal to the test, which then deletes the file before the dialog
    // is shown.
    QTest::newRow("settings file gone") << QByteArray() << false << ""
                                        << "";
}

void OptionsDialogTest::cancelReadsBothFieldsBack() {
    QFETCH(QByteArray, settings);
    QFETCH(bool, escape);
    QFETCH(QString, path);
    QFETCH(QString, command);
    Fixture f(settings);
    // The fixture writes the Rom line even for empty settings, so the file exists at this point
    // and has to be removed by hand.
    if (settings.isEmpty())
        QVERIFY(QFile::remove(f.sandbox.settingsFile()));
    const QByteArray before = test::ReadAll(f.sandbox.settingsFile());
    f.showDialog();
    // Neither text occurs in a row's expected values, so a Cancel that just hid the dialog would
    // fail the comparisons below.
    test::OptionsControls(f.dialog).Text1()->setText(QStringLiteral("/edited/emu"));
    test::OptionsControls(f.dialog).Text2()->setText(QStringLiteral("--edited"));

    // The key goes to the executer field and must get from there to the dialog.
    if (escape)
        QTest::keyClick(test::OptionsControls(f.dialog).Text1(), Qt::Key_Escape);
    else
        test::OptionsControls(f.dialog).Command1()->click();
    QVERIFY(f.dialog->isHidden());
    QCOMPARE(test::OptionsControls(f.dialog).Text1()->text(), path);
    QCOMPARE(test::OptionsControls(f.dialog).Text2()->text(), command);
    QCOMPARE(test::ReadAll(f.sandbox.settingsFile()), before);
    QVERIFY(f.prompter.shown.isEmpty());
}

void OptionsDialogTest::valuesKeepTheirBytesThroughOkAndCancel_data() {
    QTest::addColumn<QByteArray>("stored"); // the Command line's value as the file holds it
    QTest::addColumn<QByteArray>("value");  // what it stands for
    QTest::addColumn<QString>("shown");
    // A lone byte e9 is not valid UTF-8. The field shows it as an accented letter, whose UTF-8
    // form is the two bytes c3 a9, while the stored value has to keep the single byte.
    QTest::newRow("not UTF-8") << QByteArray("--title=Caf\xe9") << QByteArray("--title=Caf\xe9")
                               << QString::fromUtf8("--title=Caf\xc3\xa9");
    // One outer pair of quotes belongs to the file's notation and is taken off; the inner pair is
    // part of the value.
    QTest::newRow("in quotes") << QByteArray("\"\"two words\"\"") << QByteArray("\"two words\"")
                               << QStringLiteral("\"two words\"");
    // The quotes in the file protect the blank at the end, which belongs to the value.
    QTest::newRow("ending in a blank")
        << QByteArray("\"-a \"") << QByteArray("-a ") << QStringLiteral("-a ");
}

// A value the user only looked at is written back as it was read: OK, Cancel and the next
// start give the same bytes again.
void OptionsDialogTest::valuesKeepTheirBytesThroughOkAndCancel() {
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, value);
    QFETCH(QString, shown);
    Fixture f("[General]\nPath=/opt/emu/run\nCommand=" + stored + "\n");
    const QString executer = f.existingFile(QStringLiteral("emu"));
    const QByteArray line = "Command=" + stored + "\n";
    // Checked before the dialog is first shown: the fields are filled while the window loads.
    QCOMPARE(test::OptionsControls(f.dialog).Text2()->text(), shown);

    f.showDialog();
    // OK stores nothing while the executer is not found, so the field needs a real file before the
    // command's bytes can be tested.
    test::OptionsControls(f.dialog).Text1()->setText(executer);
    test::OptionsControls(f.dialog).Command2()->click();
    QVERIFY(f.prompter.shown.isEmpty());
    // The line break in front and the one that ends the line make this a match of the whole line,
    // so lost quotes or a converted byte would fail it.
    QVERIFY(test::ReadAll(f.sandbox.settingsFile()).contains("\n" + line));
    QCOMPARE(QByteArray::fromStdString(f.dialog->executerSettings().command), value);

    // Cancel reads the fields back from the file that OK has just written, so this covers the way
    // back as well.
    f.showDialog();
    test::OptionsControls(f.dialog).Command1()->click();
    QCOMPARE(test::OptionsControls(f.dialog).Text2()->text(), shown);
    QCOMPARE(QByteArray::fromStdString(f.dialog->executerSettings().command), value);

    // A second window over the same file stands for the next start of the program.
    MainWindow next(f.prompter);
    next.Form1_Load();
    QCOMPARE(test::OptionsControls(test::WindowDriver(next).options()).Text2()->text(), shown);
    test::WindowDriver(next).options()->show();
    // The executer needs no setting here: the first OK stored the path of an existing file, and
    // this window has loaded it.
    test::OptionsControls(test::WindowDriver(next).options()).Command2()->click();
    QVERIFY(test::ReadAll(f.sandbox.settingsFile()).contains("\n" + line));

    // Edited text is the user's own, in UTF-8.
    test::WindowDriver(next).options()->show();
    // One more character makes the text differ from what was read, so the bytes kept from the file
    // no longer apply. In the first row the single byte e9 is now written as c3 a9.
    test::OptionsControls(test::WindowDriver(next).options())
        .Text2()
        ->setText(shown + QStringLiteral("!"));
    test::OptionsControls(test::WindowDriver(next).options()).Command2()->click();
    QCOMPARE(QByteArray::fromStdString(
                 ReadSetting(test::NativePath(f.sandbox.settingsFile()), "General", "Command")),
             (shown + QStringLiteral("!")).toUtf8());
}

void OptionsDialogTest::browseSetsTheExecuterOnlyWhenChosen() {
    Fixture f;
    f.showDialog();
    // The answers are used up in order, one for each click on the browse button; an empty one is a
    // cancelled dialog.
    f.prompter.fileAnswers = {std::nullopt, QStringLiteral("/usr/games/emu"), std::nullopt};

    test::OptionsControls(f.dialog).Command3()->click(); // cancelled before anything was chosen
    QCOMPARE(test::OptionsControls(f.dialog).Text1()->text(), QStringLiteral("/opt/emu/run"));
    test::OptionsControls(f.dialog).Command3()->click();
    QCOMPARE(test::OptionsControls(f.dialog).Text1()->text(), QStringLiteral("/usr/games/emu"));
    test::OptionsControls(f.dialog).Text1()->setText(QStringLiteral("typed"));
    test::OptionsControls(f.dialog).Command3()->click(); // cancelled: what was typed stays
    QCOMPARE(test::OptionsControls(f.dialog).Text1()->text(), QStringLiteral("typed"));

    // Each dialog starts from the last file chosen.
    QStringList starts;
    for (const test::ScriptedPrompter::Asked& asked : f.prompter.openAsked)
        starts << asked.start;
    // The second start is still empty because the first dialog was cancelled. The third is the
    // file chosen before, although the field says "typed" by then, so the start does not come from
    // the field.
    QCOMPARE(starts, (QStringList{"", "", "/usr/games/emu"}));
    QVERIFY(f.dialog->isVisible());
}

void OptionsDialogTest::fontFaceReachesTheListAndOutlivesCancel() {
    Fixture f;
    RomListView* list = test::WindowDriver(*f.window).list();
    // A copy, so it keeps the first face after the list's font has changed.
    const QFont initial = list->font();
    const QByteArray settings = test::ReadAll(f.sandbox.settingsFile());
    f.showDialog();
    f.prompter.fontAnswers = {std::nullopt, QStringLiteral("Chosen Face")};

    test::OptionsControls(f.dialog).Command4()->click(); // cancelled
    QCOMPARE(list->font().family(), initial.family());
    test::OptionsControls(f.dialog).Command4()->click();
    // The face was applied when it was chosen, and Cancel reads back the two text fields without
    // undoing it.
    test::OptionsControls(f.dialog).Command1()->click();

    QCOMPARE(f.prompter.fontAsked.size(), 2);
    // The font dialog starts from the face the list has at that moment.
    QCOMPARE(f.prompter.fontAsked[0].start, initial.family());
    // Every view mode shows the face; size and style stay the list's own.
    for (const QWidget* view : QWidgetList{list->findChild<QTreeView*>("ListView1Details"),
                                           list->findChild<QListView*>("ListView1Icons")}) {
        QCOMPARE(view->font().family(), QStringLiteral("Chosen Face"));
        QCOMPARE(view->font().pointSizeF(), initial.pointSizeF());
        QCOMPARE(view->font().bold(), initial.bold());
    }
    // Neither the choice of a face nor Cancel may touch the settings file.
    QCOMPARE(test::ReadAll(f.sandbox.settingsFile()), settings);

    // Not stored: the next start has the initial face again.
    MainWindow next(f.prompter);
    next.Form1_Load();
    QVERIFY(test::WaitForRomList(next));
    QCOMPARE(test::WindowDriver(next).list()->font().family(), initial.family());
}

QTEST_MAIN(OptionsDialogTest)
#include "OptionsDialogTest.moc"
