// The main window driven as a user drives it: layout on resize, drives and folders, the view
// modes from menu and toolbar, sorting by column, refresh, and the About box.
#include "shell/MainWindow.h"

#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "shell/DriveList.h"
#include "shell/FolderTree.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/RomListLoad.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowDriver.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <future>
#include <memory>

using namespace cartolux;

// Drives a real main window over a sandbox folder of three ROMs and checks what the user would
// then see. Most tests build a Fixture, which loads and shows the window, and then act through
// menu actions, clicks or the controls that WindowDriver finds. The free helpers turn pixels into
// twips, find actions by object name and read back the checked items, pressed buttons and shown
// rows. Loading goes on after the call that starts it, so a test that changes folder or refreshes
// waits for the list before reading it. The scripted prompter records messages, so tests can also
// check that none appeared.
Q_DECLARE_METATYPE(WindowCommand)

namespace {

// Uses the widget's own logical DPI, so the places and sizes expected below hold on screens of
// other densities. At 96 DPI, 161 pixels give 161 * 15 = 2415 twips.
int Twips(const QWidget* widget, int pixels) {
    return PixelsToTwips(pixels, LogicalDpi(widget));
}

// Ends the whole run when the name is unknown, so callers may use the result without a null check.
QAction* Item(const MainWindow& window, const QString& name) {
    auto* action = window.findChild<QAction*>(name);
    if (!action)
        qFatal("no action %s", qPrintable(name));
    return action;
}

void ClickToolbar(const MainWindow& window, const QString& key) {
    // Clicks the button the toolbar made for the action instead of triggering the action, so the
    // button itself is tested too.
    QWidget* button = test::WindowDriver(window).toolbar()->widgetForAction(
        Item(window, QStringLiteral("Toolbar1_") + key));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The position of a key is also the number of its view mode and of its mnuViewItem, from large at
// 0 to det at 3. Changing this order would break the tests that go from one to the other.
const QStringList kViewKeys = {"large", "small", "list", "det"};

// Gives every checked item and not just the first, so a comparison with a one-entry list also
// proves that the other modes are unchecked.
QStringList CheckedViewItems(const MainWindow& window) {
    QStringList checked;
    for (int index = 0; index < 4; ++index)
        if (Item(window, QStringLiteral("mnuViewItem%1").arg(index))->isChecked())
            checked << QString::number(index);
    return checked;
}

// The same check for the toolbar, by key. Menu and toolbar have to agree after a change made from
// either one.
QStringList PressedViewButtons(const MainWindow& window) {
    QStringList pressed;
    for (const QString& key : kViewKeys)
        if (Item(window, QStringLiteral("Toolbar1_") + key)->isChecked())
            pressed << key;
    return pressed;
}

QTreeView* Details(const MainWindow& window) {
    return test::WindowDriver(window).details();
}

// The column as the list shows it, top to bottom.
QStringList ShownColumn(const MainWindow& window, int column) {
    // Reads through the model of the view itself, so the rows come in the order that sorting has
    // given them.
    const QAbstractItemModel* shown = Details(window)->model();
    QStringList texts;
    for (int row = 0; row < shown->rowCount(); ++row)
        texts << shown->index(row, column).data().toString().trimmed();
    return texts;
}

void ClickHeader(const MainWindow& window, int column) {
    QHeaderView* header = Details(window)->header();
    // Takes the middle of the section, because a press near its edge would start a column resize
    // instead of a sort. The viewport position allows for a header that is scrolled sideways.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Declares the window last, so it is destroyed before the prompter and the sandbox it uses. The
// folder is named from the sandbox, which therefore has to stand above it.
struct Fixture {
    test::Sandbox sandbox;
    QString folder = sandbox.folder(QStringLiteral("roms"));
    test::ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> window;

    Fixture() {
        // Sizes chosen so that text order differs from number order.
        const std::pair<const char*, std::uint8_t> roms[] = {
            {"BRAVO", 0x0B}, {"ALPHA", 0x08}, {"CHARLIE", 0x09}};
        int index = 0;
        // Files are numbered from 1 in this order: rom1.smc is BRAVO with 16 Mbit, rom2.smc ALPHA
        // with 2 Mbit and rom3.smc CHARLIE with 4 Mbit. File order, title order and size order all
        // differ, so a sort by the wrong column shows.
        for (const auto& [title, size] : roms) {
            const RomRecipe recipe{.title = title, .romSizeCode = size};
            test::WriteRom(folder, QStringLiteral("rom%1.smc").arg(++index), recipe);
        }
        // Entered before the window is built, so that the window starts in this folder.
        sandbox.enter(folder);
        window = std::make_unique<MainWindow>(prompter);
        window->Form1_Load();
        // The list is complete before the window is first shown, so no test starts in the middle
        // of a load.
        QVERIFY(test::WaitForRomList(*window));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
};

} // namespace

// The slots share no window, so they can be run singly or in another order.
class MainWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void controlsStartAtTheirDesignPlaces();
    void resizeLaysTheListAndTreeOut();
    void restoringAMinimisedWindowLaysOutAgain();
    void menusHoldTheirItems_data();
    void menusHoldTheirItems();
    void toolbarHoldsItsButtons();
    void viewModeFromTheMenu_data();
    void viewModeFromTheMenu();
    void viewModeFromTheToolbar_data();
    void viewModeFromTheToolbar();
    void selectionAndContentsSurviveAModeChange();
    void columnClicksFlipOneSortOrder();
    void refreshListsAnAddedFile();
    void folderChangeLoadsTheFolder();
    void failingDriveChangeChangesNothing();
    void hungVolumeListLeavesHomeAndRoot();
    void folderThatCannotBeOpenedIsRefused();
    void aboutBoxShowsAndHides();
    void rowCommandWithoutASelectionSaysWhy_data();
    void rowCommandWithoutASelectionSaysWhy();
};

void MainWindowTest::controlsStartAtTheirDesignPlaces() {
    Fixture f;
    const MainWindow& w = *f.window;
    // Positions are relative to the control's parent, as x() and y() give them.
    const auto place = [&](const QWidget* control) {
        return QRect(Twips(control, control->x()), Twips(control, control->y()),
                     Twips(control, control->width()), Twips(control, control->height()));
    };
    // One pixel is 15 twips at 96 DPI, so places match to within a pixel.
    const auto near = [](const QRect& a, const QRect& b) {
        return std::abs(a.x() - b.x()) <= 15 && std::abs(a.y() - b.y()) <= 15 &&
               std::abs(a.width() - b.width()) <= 15 && std::abs(a.height() - b.height()) <= 15;
    };
    // At 96 DPI the toolbar is 3135 / 15 = 209 pixels wide and 390 / 15 = 26 high.
    QVERIFY(near(place(test::WindowDriver(w).toolbar()), QRect(0, 0, 3135, 390)));
    QVERIFY(near(place(test::WindowDriver(w).drives()), QRect(20, 480, 2415, 315)));
    QCOMPARE(Twips(test::WindowDriver(w).folders(), test::WindowDriver(w).folders()->x()), 15);
    const QStatusBar* status = w.statusBar();
    QVERIFY(std::abs(Twips(status, status->height()) - 270) <= 15);
    // Both rectangles count their bottom as the last row inside them, so equal values mean that
    // the status bar ends flush with the window.
    QCOMPARE(status->geometry().bottom(), w.rect().bottom());
    // Its panels show whole inside it.
    QVERIFY(status->rect().contains(
        QRect(test::WindowDriver(w).fileCount()->mapTo(status, QPoint(0, 0)),
              QSize(1, test::WindowDriver(w).fileCount()->height()))));
    QVERIFY(std::abs(Twips(test::WindowDriver(w).list(), test::WindowDriver(w).list()->x()) -
                     2520) <= 15);
    // isHidden() tells whether the control itself was hidden, whatever its parents do. The load is
    // over by now, so the progress display has to be gone.
    QVERIFY(test::WindowDriver(w).progressCaption()->isHidden());
    QVERIFY(test::WindowDriver(w).progressBar()->isHidden());
    QCOMPARE(w.windowTitle(), QStringLiteral("Cartolux"));
}

void MainWindowTest::resizeLaysTheListAndTreeOut() {
    Fixture f;
    MainWindow& w = *f.window;
    w.resize(900, 640);
    // A window manager may apply the new size later, so the size is awaited before anything is
    // measured.
    QTRY_COMPARE(w.size(), QSize(900, 640));
    // The layout is measured against the outer size, with title bar and borders. For a window
    // without a frame at 96 DPI, 640 pixels are 9600 twips, so the list should be 9600 - 1450 =
    // 8150 twips high and the folder tree 9600 - 1800 = 7800.
    const int width = Twips(&w, w.frameGeometry().width());
    const int height = Twips(&w, w.frameGeometry().height());
    QVERIFY(std::abs(Twips(test::WindowDriver(w).list(), test::WindowDriver(w).list()->height()) -
                     (height - 1450)) <= 15);
    // In the same example, 900 pixels are 13500 twips, which leaves 13500 - 2655 = 10845 for the
    // list's width.
    QVERIFY(std::abs(Twips(test::WindowDriver(w).list(), test::WindowDriver(w).list()->width()) -
                     (width - 2655)) <= 15);
    QVERIFY(
        std::abs(Twips(test::WindowDriver(w).folders(), test::WindowDriver(w).folders()->height()) -
                 (height - 1800)) <= 15);
}

void MainWindowTest::restoringAMinimisedWindowLaysOutAgain() {
    Fixture f;
    MainWindow& w = *f.window;
    w.showMinimized();
    QTRY_VERIFY(w.isMinimized());
    // Resized while minimised, so the old layout no longer fits and the restored window has to
    // compute a new one.
    w.resize(1000, 700);
    w.showNormal();
    QTRY_VERIFY(!w.isMinimized());
    // The layout follows from events that arrive after the restore, so the check is repeated until
    // the list has the height that resizeLaysTheListAndTreeOut also expects.
    QTRY_VERIFY(
        std::abs(Twips(test::WindowDriver(w).list(), test::WindowDriver(w).list()->height()) -
                 (Twips(&w, w.frameGeometry().height()) - 1450)) <= 15);
    QVERIFY(f.prompter.shown.isEmpty());
}

void MainWindowTest::menusHoldTheirItems_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("items"); // caption, then "|" and its shortcut if it has one

    // A "-" stands for a separator. The ampersands belong to the captions and mark the access
    // keys, so moving one fails the test.
    QTest::newRow("File") << "mnuFile"
                          << "&File"
                          << QStringList{"&Properties...",
                                         "-",
                                         "&Close|Ctrl+Q",
                                         "-",
                                         "&Open Folder...|Ctrl+Shift+O",
                                         "-",
                                         "Save without copier header...",
                                         "Save with copier header...",
                                         "Extract...",
                                         "Apply patch..."};
    QTest::newRow("View") << "mnuView"
                          << "&View"
                          << QStringList{"Large Icons",
                                         "Small Icons",
                                         "List",
                                         "Details",
                                         "-",
                                         "&Refresh|F5",
                                         "&Options...|Ctrl+O",
                                         "-",
                                         "Look inside zip and 7z archives"};
    QTest::newRow("Tools") << "mnuTools"
                           << "&Tools"
                           << QStringList{"&ROM...|Ctrl+R",
                                          "&Header...|Ctrl+H",
                                          "-",
                                          "&Generate file listing...",
                                          "&Verify folder...",
                                          "Verify &selected...",
                                          "Collection &report...",
                                          "Re&name to DAT names...",
                                          "Include sub&folders",
                                          "&Organize collection...",
                                          "-",
                                          "Fi&x checksum",
                                          "&Undo last change|Ctrl+Z",
                                          "Create patch...",
                                          "-",
                                          "&DAT files..."};
    QTest::newRow("Help") << "mnuHelp"
                          << "&Help" << QStringList{"&About...", "&User Guide|F1"};
}

void MainWindowTest::menusHoldTheirItems() {
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QStringList, items);
    Fixture f;
    auto* shown = f.window->findChild<QMenu*>(menu);
    QVERIFY(shown);
    QCOMPARE(shown->title(), caption);
    QStringList actual;
    for (int index = 0; index < shown->actions().size(); ++index) {
        const QAction* action = shown->actions().at(index);
        // The number in an action's name is its place in the menu with separators counted, so
        // Refresh, after four modes and a separator, is mnuViewItem5. Inserting an item renames
        // those after it, which the tests here look up by name.
        QCOMPARE(action->objectName(), menu + QStringLiteral("Item") + QString::number(index));
        QString text = action->isSeparator() ? QStringLiteral("-") : action->text();
        // Adds the shortcut behind a bar, so Refresh reads "&Refresh|F5" and an item without one
        // stays a bare caption.
        if (!action->shortcut().isEmpty())
            text += QLatin1Char('|') + action->shortcut().toString();
        actual << text;
    }
    QCOMPARE(actual, items);
}

void MainWindowTest::toolbarHoldsItsButtons() {
    Fixture f;
    QStringList items;
    // Writes a button as its key and tooltip, such as "run:Run", and a separator as a bar.
    for (const QAction* action : test::WindowDriver(*f.window).toolbar()->actions())
        items << (action->isSeparator()
                      ? QStringLiteral("|")
                      : action->data().toString() + QLatin1Char(':') + action->toolTip());
    QCOMPARE(items,
             (QStringList{"|", "run:Run", "|", "prop:Properties", "|", "tools:Tools", "|",
                          "large:Large Icons", "small:Small Icons", "list:List", "det:Details"}));
    for (const QAction* action : test::WindowDriver(*f.window).toolbar()->actions()) {
        QVERIFY(action->text().isEmpty());
        QVERIFY(action->isSeparator() || !action->icon().isNull());
        // A toolbar that is too narrow hides the buttons that do not fit behind an extension
        // button, so a hidden button means the toolbar has run out of room. The cast is there
        // because widgetForAction() takes a pointer to a non-const action.
        QVERIFY2(action->isSeparator() || test::WindowDriver(*f.window)
                                              .toolbar()
                                              ->widgetForAction(const_cast<QAction*>(action))
                                              ->isVisible(),
                 qPrintable(action->data().toString() + " does not fit the toolbar"));
    }
    // The window starts in details mode, and the toolbar and the menu both have to show it.
    QCOMPARE(PressedViewButtons(*f.window), QStringList{"det"});
    QCOMPARE(CheckedViewItems(*f.window), QStringList{"3"});
}

void MainWindowTest::viewModeFromTheMenu_data() {
    QTest::addColumn<QList<int>>("choices");
    QTest::newRow("large") << QList<int>{0};
    QTest::newRow("small") << QList<int>{1};
    QTest::newRow("list") << QList<int>{2};
    // Details is the mode at the start, so choosing it proves something only after another mode
    // has been chosen.
    QTest::newRow("details after list") << QList<int>{2, 3};
    QTest::newRow("large, small, large") << QList<int>{0, 1, 0};
}

void MainWindowTest::viewModeFromTheMenu() {
    QFETCH(QList<int>, choices);
    Fixture f;
    for (const int index : choices)
        Item(*f.window, QStringLiteral("mnuViewItem%1").arg(index))->trigger();
    // The last choice decides, and its number is compared with the list's mode, the pressed button
    // and the checked item.
    const int mode = choices.last();
    QCOMPARE(static_cast<int>(test::WindowDriver(*f.window).list()->mode()), mode);
    QCOMPARE(PressedViewButtons(*f.window), QStringList{kViewKeys.at(mode)});
    QCOMPARE(CheckedViewItems(*f.window), QStringList{QString::number(mode)});
}

void MainWindowTest::viewModeFromTheToolbar_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::newRow("small checks Small Icons") << QStringList{"small"};
    QTest::newRow("large") << QStringList{"large"};
    QTest::newRow("list then details") << QStringList{"list", "det"};
    // A second click on the pressed button must leave it pressed and must not leave the window
    // without a mode.
    QTest::newRow("same button twice") << QStringList{"list", "list"};
}

void MainWindowTest::viewModeFromTheToolbar() {
    QFETCH(QStringList, clicks);
    Fixture f;
    for (const QString& key : clicks)
        ClickToolbar(*f.window, key);
    // Turns the key into the mode number: "list" gives 2.
    const int mode = static_cast<int>(kViewKeys.indexOf(clicks.last()));
    QCOMPARE(static_cast<int>(test::WindowDriver(*f.window).list()->mode()), mode);
    QCOMPARE(PressedViewButtons(*f.window), QStringList{clicks.last()});
    QCOMPARE(CheckedViewItems(*f.window), QStringList{QString::number(mode)});
    auto* icons = test::WindowDriver(*f.window).list()->findChild<QListView*>(
        QStringLiteral("ListView1Icons"));
    // The list has two views and shows one at a time: the icon view for modes 0 to 2 and the
    // details view for mode 3.
    QCOMPARE(icons->isVisible(), mode != RomListView::Details);
    QCOMPARE(Details(*f.window)->isVisible(), mode == RomListView::Details);
}

void MainWindowTest::selectionAndContentsSurviveAModeChange() {
    Fixture f;
    MainWindow& w = *f.window;
    // Sorts by title upwards, which puts rom2.smc (ALPHA) first, then rom1.smc (BRAVO) and
    // rom3.smc (CHARLIE). Row 2 is therefore rom3.smc below.
    ClickHeader(w, 1);
    Details(w)->setCurrentIndex(Details(w)->model()->index(2, 0));
    QCOMPARE(test::WindowDriver(w).list()->selectedName(), std::string("rom3.smc"));
    ClickToolbar(w, QStringLiteral("large"));
    auto* icons =
        test::WindowDriver(w).list()->findChild<QListView*>(QStringLiteral("ListView1Icons"));
    QCOMPARE(icons->currentIndex().data().toString(), QStringLiteral("rom3.smc"));
    // The icon view keeps the sorted order too, so its first row is ALPHA's file.
    QCOMPARE(icons->model()->index(0, 0).data().toString(), QStringLiteral("rom2.smc"));
    // Now the other way round: row 1, BRAVO's file, is chosen among the icons and has to be still
    // selected once details are back.
    icons->setCurrentIndex(icons->model()->index(1, 0));
    Item(w, QStringLiteral("mnuViewItem3"))->trigger();
    QCOMPARE(test::WindowDriver(w).list()->selectedName(), std::string("rom1.smc"));
}

void MainWindowTest::columnClicksFlipOneSortOrder() {
    Fixture f;
    const MainWindow& w = *f.window;
    // Before any header click the rows stand in file name order, rom1 to rom3.
    QCOMPARE(ShownColumn(w, 1), (QStringList{"BRAVO", "ALPHA", "CHARLIE"}));

    ClickHeader(w, 2); // "Size", sorted as text
    // Upwards as text, "16 Mbit" comes before "2 Mbit" because the character 1 sorts before 2. A
    // sort by number would put it last.
    QCOMPARE(ShownColumn(w, 2), (QStringList{"16 Mbit", "2 Mbit", "4 Mbit"}));
    QCOMPARE(test::WindowDriver(w).list()->sortKey(), 2);
    ClickHeader(w, 2);
    QCOMPARE(ShownColumn(w, 2), (QStringList{"4 Mbit", "2 Mbit", "16 Mbit"}));
    // One direction is shared by all columns: the first click sorted upwards, the second
    // downwards, so this third one goes upwards again and the fourth, on the file names,
    // downwards.
    ClickHeader(w, 1); // "Name": the order flips again, whatever the column
    QCOMPARE(ShownColumn(w, 1), (QStringList{"ALPHA", "BRAVO", "CHARLIE"}));
    ClickHeader(w, 0);
    QCOMPARE(ShownColumn(w, 0), (QStringList{"rom3.smc", "rom2.smc", "rom1.smc"}));
    QVERIFY(test::WindowDriver(w).list()->sorted());

    // Sorting stays on through a reload.
    Item(w, QStringLiteral("mnuViewItem5"))->trigger();
    QVERIFY(test::WaitForRomList(*f.window));
    QCOMPARE(ShownColumn(w, 0), (QStringList{"rom3.smc", "rom2.smc", "rom1.smc"}));
}

void MainWindowTest::refreshListsAnAddedFile() {
    Fixture f;
    QCOMPARE(test::WindowDriver(*f.window).list()->rows()->rowCount(), 3);
    test::WriteRom(f.folder, QStringLiteral("added later.sfc"), {});
    // One file comes and one goes, so the count stays at three and only the names prove that the
    // folder was read again.
    QFile::remove(f.folder + QStringLiteral("/rom1.smc"));
    QTest::keyClick(f.window.get(), Qt::Key_F5);
    QVERIFY(test::WaitForRomList(*f.window));
    QCOMPARE(ShownColumn(*f.window, 0), (QStringList{"added later.sfc", "rom2.smc", "rom3.smc"}));
    QCOMPARE(test::WindowDriver(*f.window).fileCount()->text(), QStringLiteral("3 File(s)"));
    QVERIFY(f.prompter.shown.isEmpty());
}

void MainWindowTest::folderChangeLoadsTheFolder() {
    Fixture f;
    const QString other = f.sandbox.folder(QStringLiteral("other roms"));
    test::WriteRom(other, QStringLiteral("only.swc"), {});
    // setPath() answers 0 when the folder could be opened. The new folder then loads without any
    // further call.
    QCOMPARE(test::WindowDriver(*f.window).folders()->setPath(test::NativePath(other)), 0);
    QVERIFY(test::WaitForRomList(*f.window));
    QCOMPARE(ShownColumn(*f.window, 0), QStringList{"only.swc"});
    // RomFolder() ends in a slash, while the path the tree reports does not.
    QCOMPARE(QString::fromStdString(f.window->RomFolder()), other + QLatin1Char('/'));
}

void MainWindowTest::failingDriveChangeChangesNothing() {
    Fixture f;
    MainWindow& w = *f.window;
    const QString gone = f.sandbox.folder(QStringLiteral("unplugged"));
    // Making the folder and removing it again gives a path inside the sandbox that certainly does
    // not exist.
    QVERIFY(QDir(gone).removeRecursively());
    test::WindowDriver(w).drives()->setDrives(
        {{f.folder, QStringLiteral("roms")}, {gone, QStringLiteral("unplugged")}});

    // Choosing an entry in the box is what sets off the change of drive; the second entry points
    // at the removed folder.
    test::WindowDriver(w).drives()->setCurrentIndex(1);
    QCOMPARE(f.prompter.shown.size(), 1);
    // The code and text are those of the system error ENOENT. The blank at the start is part of
    // the message.
    QCOMPARE(f.prompter.shown.first().text,
             QStringLiteral(" Error code = 2(No such file or directory)"));
    QCOMPARE(f.prompter.shown.first().title, QStringLiteral("Error"));
    QCOMPARE(f.prompter.shown.first().style, MessageStyle::Critical);
    // The box stays on the drive that failed, while the tree and the list keep the folder they
    // had.
    QCOMPARE(test::WindowDriver(w).drives()->drive(), gone);
    QCOMPARE(test::WindowDriver(w).folders()->path(), test::NativePath(f.folder));
    QCOMPARE(test::WindowDriver(w).list()->rows()->rowCount(), 3);

    // A ready drive points the tree at its root.
    test::WindowDriver(w).drives()->setCurrentIndex(0);
    QCOMPARE(test::WindowDriver(w).folders()->path(), test::NativePath(f.folder));
    // Still one message, the one from the failed drive, so the ready drive caused none.
    QCOMPARE(f.prompter.shown.size(), 1);
}

// A hung network mount never answers the question for its size; the drive list must not wait
// for it, or the window never appears.
void MainWindowTest::hungVolumeListLeavesHomeAndRoot() {
    test::Sandbox sandbox;
    // The lambda shares ownership of the promise, because the wait can go on after this test has
    // returned and must not be left with a destroyed object.
    const auto never = std::make_shared<std::promise<void>>();
    const std::vector<DriveList::Drive> drives = DriveList::AvailableDrives(
        [never] {
            never->get_future().wait(); // the answer that never comes
            return QList<QStorageInfo>{};
        },
        std::chrono::milliseconds(50));
    // With no answer after 50 milliseconds the list falls back on the home folder, then the root.
    QCOMPARE(drives.size(), std::size_t{2});
    QCOMPARE(drives[0].root, QDir::cleanPath(sandbox.home()));
    QCOMPARE(drives[1].root, QStringLiteral("/"));

    const std::vector<DriveList::Drive> answered = DriveList::AvailableDrives(
        [] { return QList<QStorageInfo>{QStorageInfo(QStringLiteral("/"))}; });
    // The answer names the root, which is in the list anyway, and it must not appear twice.
    QCOMPARE(answered.size(), std::size_t{2});
    QCOMPARE(answered[1].root, QStringLiteral("/"));
}

void MainWindowTest::folderThatCannotBeOpenedIsRefused() {
    Fixture f;
    MainWindow& w = *f.window;
    const QString vanishing = f.sandbox.folder(QStringLiteral("roms/vanishing"));
    const QModelIndex index = test::WindowDriver(w).folders()->indexOf(test::NativePath(vanishing));
    QVERIFY(index.isValid());
    // A row has no rectangle until its parent is expanded and laid out, so the test expands the
    // parent and waits for one before it clicks.
    test::WindowDriver(w).folders()->expand(index.parent());
    QTRY_VERIFY(!test::WindowDriver(w).folders()->visualRect(index).isEmpty());
    // Removed once the row is on show, so that the click lands on a folder the tree still offers
    // but cannot open.
    QVERIFY(QDir(vanishing).removeRecursively());

    // On the part of the row that shows: a long row runs past the tree's right edge.
    FolderTree* tree = test::WindowDriver(w).folders();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualRect(index).intersected(tree->viewport()->rect()).center());
    QCOMPARE(f.prompter.shown.size(), 1);
    QCOMPARE(f.prompter.shown.first().text,
             QStringLiteral(" Error code = 2(No such file or directory)"));
    // The tree goes back to, or stays at, the folder that is loaded, and its three rows remain.
    QCOMPARE(test::WindowDriver(w).folders()->path(), test::NativePath(f.folder));
    QCOMPARE(test::WindowDriver(w).list()->rows()->rowCount(), 3);
}

void MainWindowTest::aboutBoxShowsAndHides() {
    Fixture f;
    QDialog* seen = nullptr;
    QStringList texts;
    // Triggering the menu item does not return while the modal box is open. The timer is therefore
    // set first and fires inside the box's own event loop, where it inspects the box and presses
    // the button that closes it.
    QTimer::singleShot(0, f.window.get(), [&] {
        seen = f.window->findChild<QDialog*>(QStringLiteral("Form2"));
        QVERIFY(seen && seen->isVisible() && seen->isModal());
        for (const QLabel* label : seen->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
        auto* ok = seen->findChild<QPushButton*>(QStringLiteral("Command1"));
        QVERIFY(ok && ok->isDefault());
        ok->click();
    });
    Item(*f.window, QStringLiteral("mnuHelpItem0"))->trigger();
    QVERIFY(seen);
    // The box is hidden and not destroyed when it closes, so its title, size and place can still
    // be read through seen.
    QVERIFY(!seen->isVisible());
    QCOMPARE(seen->windowTitle(), QStringLiteral("About"));
    QVERIFY(texts.contains(QStringLiteral("Cartolux")));
    QVERIFY(texts.contains(QStringLiteral("Version 1.25")));
    QVERIFY(texts.contains(QStringLiteral("Please Send Comments And Bug Reports To:")));
    // At 96 DPI this is 5865 / 15 = 391 pixels.
    QCOMPARE(Twips(seen, seen->width()), 5865);
    const QRect screen = seen->screen()->geometry();
    // Within the frame's few pixels, which are not known before the first showing.
    QVERIFY(std::abs(seen->x() - (screen.width() - seen->frameGeometry().width()) / 2) <= 4);
    QVERIFY(std::abs(seen->y() - (screen.height() - seen->frameGeometry().height()) / 2) <= 4);
}

void MainWindowTest::rowCommandWithoutASelectionSaysWhy_data() {
    // A column of this type, and the QFETCH that reads it, need the Q_DECLARE_METATYPE at the top
    // of the file.
    QTest::addColumn<WindowCommand>("command");
    // The conversion wraps the member function's address in the type that menuAction() takes, so
    // the test can find the menu item by what it runs.
    QTest::newRow("Properties") << WindowCommand(&MainWindow::ShowProperties);
    QTest::newRow("ROM") << WindowCommand(&MainWindow::ShowRomTab);
    QTest::newRow("Apply patch") << WindowCommand(&MainWindow::ApplyPatchToSelected);
    QTest::newRow("Fix checksum") << WindowCommand(&MainWindow::FixChecksumOfSelected);
    QTest::newRow("Undo") << WindowCommand(&MainWindow::UndoLastChangeOfSelected);
}

// Nothing is asked or opened, and the hint stands where the panels were.
void MainWindowTest::rowCommandWithoutASelectionSaysWhy() {
    QFETCH(WindowCommand, command);
    Fixture f;
    // Leaves the window without a selected row, which is the case under test.
    test::WindowDriver(*f.window).details()->clearSelection();
    f.window->menuAction(command)->trigger();
    QCOMPARE(f.window->statusBar()->currentMessage(),
             QStringLiteral("Select a ROM in the list first."));
    // A temporary message in a QStatusBar hides the widgets added to it in the normal way.
    // clearMessage() below has to bring the file count back.
    QVERIFY(!test::WindowDriver(*f.window).fileCount()->isVisible());
    QVERIFY(f.prompter.shown.isEmpty());
    // Asked right after the trigger has returned, so this shows that the command left no modal
    // dialog open.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    f.window->statusBar()->clearMessage();
    QVERIFY(test::WindowDriver(*f.window).fileCount()->isVisible());
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
