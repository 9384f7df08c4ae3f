// What users of other desktop programs expect: Enter or a double-click on a row runs it,
// Ctrl+Q closes, a folder dropped on the window opens, Ctrl+Shift+O opens one, a right-click
// on a row offers its commands, Ctrl+Z undoes, Escape clears the filter, Help opens the guide,
// and the standard dialogs speak the user's language.
#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "dialogs/OptionsDialog.h"
#include "shell/FolderTree.h"
#include "shell/MainWindow.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/ModalDialog.h"
#include "support/RomListLoad.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowDriver.h"
#include "widgets/ToolkitTranslations.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProxyStyle>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <memory>
#include <sys/stat.h>

using namespace cartolux;

namespace {

// Runs a real main window over a sandbox folder with one ROM in it and feeds it the keys, clicks,
// menu requests and drops a user would make. Tests that need a window build their own Window,
// whose constructor fills the folder, loads the window and waits for its list, so they start with
// game.smc listed. WindowDriver then reaches the controls, while the scripted prompter answers for
// the user and records what was asked or shown. Members are destroyed in reverse order, so the
// main window goes before the prompter and sandbox it was built on.
struct Window {
    test::Sandbox sandbox;
    QString roms = sandbox.folder(QStringLiteral("roms"));
    test::ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> main;

    Window() {
        test::WriteRom(roms, QStringLiteral("game.smc"), {});
        // The window starts in the folder entered here, so this has to come before the window is
        // built. ctrlShiftOOpensAFolder relies on it when it expects the folder chooser to start
        // at roms.
        sandbox.enter(roms);
        main = std::make_unique<MainWindow>(prompter);
        main->Form1_Load();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        // The rows arrive after Form1_Load() has returned. Tests that take row 0 straight away
        // depend on this wait.
        QVERIFY(test::WaitForRomList(*main));
    }
    QTreeView* details() const { return test::WindowDriver(*main).details(); }
    // Drags the URLs over the window and lets them go; true when the window took them.
    bool drop(const QList<QUrl>& urls) const {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = main->rect().center();
        // Qt hands a drop to the widget that accepted the drag enter, so the enter has to be sent
        // first. Both events start out ignored, so a window that does nothing with them counts as
        // refusing.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(main.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(main.get(), &drop);
        return drop.isAccepted();
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and repeats a slot for every row
// that the function of the same name ending in _data has added.
class HabitsTest final : public QObject {
    Q_OBJECT

private slots:
    void enterOrDoubleClickRunsTheRow_data() {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("Enter") << false;
        QTest::newRow("double-click") << true;
    }
    void enterOrDoubleClickRunsTheRow() {
        QFETCH(bool, doubleClick);
        Window w;
        // Stands in for the emulator: writes down what it was started with.
        const QString emulator = w.sandbox.folder(QStringLiteral("emu")) + QStringLiteral("/emu");
        // The script prints its arguments one to a line into a file named after itself with .ran
        // added. The doubled backslash leaves \n for the shell's printf to turn into a line end.
        test::WriteFile(emulator, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.ran\"\n");
        // Without the owner's execute bit the script could not be started as a program.
        QVERIFY(QFile::setPermissions(emulator,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Text1 takes the program and Text2 the arguments that go before the ROM's path. Both have
        // to be set before the row is run.
        test::OptionsControls(test::WindowDriver(*w.main).options()).Text1()->setText(emulator);
        test::OptionsControls(test::WindowDriver(*w.main).options())
            .Text2()
            ->setText(QStringLiteral("-f"));

        QTreeView* details = w.details();
        const QModelIndex row = details->model()->index(0, 0);
        // Enter acts on the current row, so one has to be current before the key is sent.
        details->setCurrentIndex(row);
        if (doubleClick) {
            // A double-click follows the click that pressed the row.
            const QPoint at = details->visualRect(row).center();
            QTest::mouseClick(details->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(details->viewport(), Qt::LeftButton, {}, at);
        } else
            QTest::keyClick(details, Qt::Key_Return);

        // The script runs as a process of its own and finishes some time after the key or click,
        // so the comparison is retried until it holds or times out. With -f set, the file should
        // hold "-f" on one line and the full path of game.smc on the next.
        QTRY_COMPARE(test::Contents(emulator + QStringLiteral(".ran")),
                     QByteArray("-f\n") + QFile::encodeName(w.roms) + "/game.smc\n");
    }

    // A desktop set to open things with one click still only selects a row with one.
    void singleClickOnlySelects() {
        // Changes the answer to one style hint and passes the others on to the base style, so the
        // view otherwise looks and behaves as before.
        class OneClickStyle final : public QProxyStyle {
        public:
            int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* answer) const override {
                if (hint == SH_ItemView_ActivateItemOnSingleClick)
                    return 1;
                return QProxyStyle::styleHint(hint, option, widget, answer);
            }
        };
        Window w;
        QTreeView* details = w.details();
        auto* style = new OneClickStyle;
        // setStyle() does not take ownership of a style, so the view is made its parent and
        // deletes it.
        style->setParent(details);
        details->setStyle(style);
        QSignalSpy runs(test::WindowDriver(*w.main).list(), &RomListView::rowActivated);
        const QModelIndex row = details->model()->index(0, 0);
        QTest::mouseClick(details->viewport(), Qt::LeftButton, {},
                          details->visualRect(row).center());
        // Shows that the click did reach the row. Without this, a click that missed would also
        // leave the count of runs at zero.
        QCOMPARE(test::WindowDriver(*w.main).list()->selectedName(), std::string("game.smc"));
        QCOMPARE(runs.count(), 0);
    }

    void ctrlQCloses() {
        Window w;
        w.main->activateWindow();
        // A window's shortcuts fire while that window is active, so the key must not be sent
        // before activation is complete.
        QVERIFY(QTest::qWaitForWindowActive(w.main.get()));
        QTest::keyClick(w.main.get(), Qt::Key_Q, Qt::ControlModifier);
        // The unique_ptr still holds the window after it has closed, so it can be asked here.
        QVERIFY(w.main->hasShutDown());
    }

    void droppedFolderOpens() {
        Window w;
        const QString other = w.sandbox.folder(QStringLiteral("other roms"));
        test::WriteRom(other, QStringLiteral("a.sfc"), {});
        // Two files, where the starting folder has one, so a list left over from before the drop
        // cannot pass the row count below.
        test::WriteRom(other, QStringLiteral("b.sfc"), {});
        QVERIFY(w.drop({QUrl::fromLocalFile(other)}));
        QVERIFY(test::WaitForRomList(*w.main));
        QCOMPARE(test::WindowDriver(*w.main).folders()->path(),
                 QFile::encodeName(other).toStdString());
        QCOMPARE(test::WindowDriver(*w.main).list()->rows()->rowCount(), 2);
    }

    // A file manager percent-encodes a name's bytes; those that are not UTF-8 must reach the
    // file system as they were.
    void droppedFolderKeepsItsBytes() {
        Window w;
        // The byte E9 at the end of a name opens a UTF-8 sequence that never continues, so the
        // name is not valid UTF-8. The path stays a std::string all through, because a round trip
        // through QString could change that byte.
        const std::string other = QFile::encodeName(w.sandbox.home()).toStdString() + "/caf\xe9";
        QCOMPARE(::mkdir(other.c_str(), 0755), 0);
        QVERIFY(WriteFileBytes(other + "/a.sfc", BuildRomImage({})));
        // Slashes are exempt from the encoding so that they still separate folders; the odd byte
        // becomes %E9.
        const QByteArray url = "file://" + QByteArray::fromStdString(other).toPercentEncoding("/");
        QVERIFY(w.drop({QUrl::fromEncoded(url)}));
        QVERIFY(test::WaitForRomList(*w.main));
        // Compares bytes with bytes, so a replaced or re-encoded character in the name would show.
        QCOMPARE(test::WindowDriver(*w.main).folders()->path(), other);
        QCOMPARE(test::WindowDriver(*w.main).list()->rows()->rowCount(), 1);
    }

    void dropOfNoSingleFolderIsRefused_data() {
        QTest::addColumn<QStringList>("dropped"); // below the sandbox
        QTest::newRow("a file") << QStringList{"roms/game.smc"};
        QTest::newRow("two folders") << QStringList{"roms", "more"};
        QTest::newRow("a folder that is gone") << QStringList{"gone"};
    }
    void dropOfNoSingleFolderIsRefused() {
        QFETCH(QStringList, dropped);
        Window w;
        // Makes the second folder real, so the two-folder row is refused for its number and not
        // because a folder is missing. The folder "gone" is never made.
        w.sandbox.folder(QStringLiteral("more"));
        QList<QUrl> urls;
        // The names are relative to the folder above the sandbox's home, where roms and more lie
        // beside it.
        for (const QString& path : dropped)
            urls << QUrl::fromLocalFile(w.sandbox.home() + QStringLiteral("/../") + path);
        QVERIFY(!w.drop(urls));
        QCOMPARE(test::WindowDriver(*w.main).folders()->path(),
                 QFile::encodeName(w.roms).toStdString());
        // The refusal is silent: no message is shown, and the check above has the tree still at
        // roms.
        QVERIFY(w.prompter.shown.isEmpty());
    }

    void ctrlShiftOOpensAFolder() {
        Window w;
        const QString other = w.sandbox.folder(QStringLiteral("other roms"));
        test::WriteRom(other, QStringLiteral("a.sfc"), {});
        // The answer has to be in place before the key is pressed, since the prompter gives it
        // instead of opening a chooser.
        w.prompter.folderAnswers = {other};
        w.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.main.get()));
        QTest::keyClick(w.main.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        // The size is checked first, as reading entry 0 of an empty list would be invalid.
        QCOMPARE(w.prompter.folderAsked.size(), 1);
        QCOMPARE(w.prompter.folderAsked[0].start, w.roms);
        QVERIFY(test::WaitForRomList(*w.main));
        QCOMPARE(test::WindowDriver(*w.main).folders()->path(),
                 QFile::encodeName(other).toStdString());
        // No row of the newly opened folder is selected by itself.
        QCOMPARE(test::WindowDriver(*w.main).list()->selectedName(), std::string());
        QCOMPARE(test::WindowDriver(*w.main).list()->rows()->rowCount(), 1);
    }

    // The row commands of the menus, after Run, and they act on the row clicked.
    void rightClickOffersTheRowCommands() {
        Window w;
        QTreeView* details = w.details();
        const QRect row = details->visualRect(details->model()->index(0, 0));
        QTest::mouseClick(details->viewport(), Qt::LeftButton, {}, row.center());
        // Qt delivers a request for a context menu as an event apart from the mouse press, so the
        // test builds one. It carries the point in the viewport's coordinates and again in the
        // screen's.
        QContextMenuEvent click(QContextMenuEvent::Mouse, row.center(),
                                details->viewport()->mapToGlobal(row.center()));
        QCoreApplication::sendEvent(details->viewport(), &click);
        QMenu* menu = w.main->rowMenu();
        QTRY_VERIFY(menu->isVisible());
        QStringList captions;
        // Separators and hidden actions are left out, so the comparison covers what a user can
        // read, in order.
        for (const QAction* action : menu->actions())
            if (!action->isSeparator() && action->isVisible())
                captions << action->text();
        QCOMPARE(captions, (QStringList{"R&un", "&Properties...", "Save without copier header...",
                                        "Save with copier header...", "Extract...",
                                        "Apply patch...", "&ROM...", "Verify &selected...",
                                        "Fi&x checksum", "&Undo last change"}));
        bool shown = false;
        // The index 2 counts separators and hidden actions too, unlike the captions above, so an
        // action put in before it shifts it. The title is read while the dialog is open and kept
        // in shown for the check afterwards.
        QVERIFY(test::WhileModal(
            w.main.get(), QStringLiteral("Form4"), [&] { menu->actions().at(2)->trigger(); },
            [&](QDialog* dialog) { shown = dialog->windowTitle().contains("game.smc"); }));
        QVERIFY(shown);
        // Triggering an action from code does not close the popup, so it is closed here.
        menu->hide();
    }

    // Ctrl+Z takes back the last change of the selected file.
    void ctrlZUndoes() {
        Window w;
        const QString rom = w.roms + QStringLiteral("/game.smc");
        const QByteArray before = test::Contents(rom);
        QVERIFY(test::WindowDriver(*w.main).selectRowNamed(QStringLiteral("game.smc")));
        w.main->menuAction(&MainWindow::FixChecksumOfSelected)->trigger();
        // Proves that the fix changed the file; otherwise the comparison after Ctrl+Z would pass
        // without any undo.
        QVERIFY(test::Contents(rom) != before);
        w.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.main.get()));
        QTest::keyClick(w.details(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(test::Contents(rom), before);
    }

    // Escape clears what the filter holds; in an empty filter it is the window's, which ends
    // a load.
    void escapeInTheFilterClearsIt() {
        Window w;
        auto* filter = w.main->findChild<QLineEdit*>(QStringLiteral("Filter"));
        auto* endLoad = w.main->findChild<QShortcut*>(QStringLiteral("CancelLoad"));
        QSignalSpy loadEnds(endLoad, &QShortcut::activated);
        w.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.main.get()));
        filter->setFocus();
        QTest::keyClicks(filter, QStringLiteral("zelda"));
        // No row matches "zelda", so the one ROM disappears from the view. After Escape it has to
        // be back.
        QCOMPARE(w.details()->model()->rowCount(), 0);
        QTest::keyClick(filter, Qt::Key_Escape);
        QCOMPARE(filter->text(), QString());
        QCOMPARE(w.details()->model()->rowCount(), 1);
        // The first Escape was used up by the filter and did not reach the window's shortcut. The
        // second finds the filter empty and fires it.
        QCOMPARE(loadEnds.count(), 0);
        QTest::keyClick(filter, Qt::Key_Escape);
        QCOMPARE(loadEnds.count(), 1);
    }

    // Help > User Guide hands the installed guide to the desktop's viewer; without one it says
    // where the guide should be.
    void userGuideOpensInTheViewer_data() {
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed") << true;
        QTest::newRow("not installed") << false;
    }
    void userGuideOpensInTheViewer() {
        QFETCH(bool, installed);
        Window w;
        QList<QUrl> opened;
        // Replaces the desktop's viewer with a function that notes the address and reports
        // success, so no program is started.
        w.main->setDocumentOpening([&](const QUrl& document) {
            opened << document;
            return true;
        });
        // Where the program finds it: share/cartolux/guide beside its own bin folder.
        const QString guide = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                              "/../share/cartolux/guide/user-guide.html");
        if (installed) {
            QVERIFY(QDir().mkpath(QFileInfo(guide).path()));
            test::WriteFile(guide, "<html></html>");
        }
        w.main->menuAction(&MainWindow::ShowUserGuide)->trigger();
        if (installed) {
            // Removed before the comparisons, because a failing one returns at once and would
            // leave the guide behind for the "not installed" row to find.
            QFile::remove(guide);
            QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(guide)});
            QVERIFY(w.prompter.shown.isEmpty());
        } else {
            QVERIFY(opened.isEmpty());
            QCOMPARE(w.prompter.shown.size(), 1);
            QCOMPARE(w.prompter.shown[0].text,
                     QStringLiteral("The user guide is not installed: ") + guide);
        }
    }

    // Last: the translation stays installed for the rest of the run.
    void standardDialogsSpeakTheUsersLanguage() {
        // The C locale has no translation to load, so the call answers false. The German one
        // answers true and changes what translate() returns.
        QVERIFY(!LoadToolkitTranslations(qApp, QLocale::c()));
        QVERIFY(LoadToolkitTranslations(qApp, QLocale(QLocale::German, QLocale::Germany)));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Abbrechen"));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(HabitsTest)
#include "HabitsTest.moc"
