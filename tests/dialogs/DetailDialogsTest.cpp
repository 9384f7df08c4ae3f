// The Properties and ROM info dialogs driven from the real main window: their entry points,
// the texts they show, the tab they open on, and their silent ends.
#include "browser/RomListView.h"
#include "dialogs/DumpBox.h"
#include "dialogs/PropertiesDialog.h"
#include "dialogs/RomInfoDialog.h"
#include "shell/MainWindow.h"
#include "support/Fixtures.h"
#include "support/ModalDialog.h"
#include "support/RomListLoad.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowDriver.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <functional>

using namespace cartolux;

namespace {

// A twip is 1/1440 inch, so the layout tests can compare sizes whatever the logical DPI. At 96 DPI
// a pixel is 15 twips, and a width of 337 pixels gives 5055.
int Twips(const QWidget* widget, int pixels) {
    return PixelsToTwips(pixels, LogicalDpi(widget));
}

// The main window over a folder of sample files, made anew in each test that needs it. The members
// are destroyed in reverse order, so the window goes before the prompter and the sandbox it works
// with.
struct Window {
    test::Sandbox sandbox;
    QString folder = sandbox.folder(QStringLiteral("my roms"));
    test::ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> main;

    // The files must be written before the window loads its list, or they would have no rows to
    // select. What a test changes on disk afterwards is therefore unknown to the list.
    explicit Window(const std::function<void(const QString&)>& writeFiles) {
        writeFiles(folder);
        sandbox.enter(folder);
        main = std::make_unique<MainWindow>(prompter);
        main->Form1_Load();
        QVERIFY(test::WaitForRomList(*main));
        main->show();
    }

    void select(const QString& name) {
        if (!test::WindowDriver(*main).selectRowNamed(name))
            QFAIL("no such row");
    }

    // Takes either the object name of a menu action or "Toolbar1_" and a button's key. The prefix
    // is 9 characters long, so "Toolbar1_prop" clicks the button "prop".
    void trigger(const QString& action) {
        if (action.startsWith(QLatin1String("Toolbar1_")))
            return main->Toolbar1_ButtonClick(action.mid(9));
        main->findChild<QAction*>(action)->trigger();
    }

    // Triggers the action and, while the dialog it opens is up, looks at it and presses OK.
    // Returns whether a dialog came up.
    bool open(const QString& action, const QString& form,
              const std::function<void(QDialog*)>& look) {
        return test::WhileModal(
            main.get(), form, [&] { trigger(action); }, look);
    }
};

QString TextOf(QDialog* dialog, const char* name) {
    const QString objectName = QString::fromLatin1(name);
    // A text cut to its label's width is whole in the tooltip.
    if (auto* label = dialog->findChild<QLabel*>(objectName))
        return label->toolTip().isEmpty() ? label->text() : label->toolTip();
    if (auto* box = dialog->findChild<QLineEdit*>(objectName))
        return box->text();
    if (auto* dump = dialog->findChild<DumpBox*>(objectName))
        return dump->text();
    // A control that is not found gives a text naming it, so the comparison fails with that name
    // in its output and no null pointer is followed.
    return QStringLiteral("<missing %1>").arg(objectName);
}

// The texts come in the order of `names`, and the callers compare them by position.
QStringList TextsOf(QDialog* dialog, const std::initializer_list<const char*>& names) {
    QStringList texts;
    for (const char* name : names)
        texts << TextOf(dialog, name);
    return texts;
}

// The order here is the order of the texts in propertiesShowTheFile_data, so a field added or
// moved must be added or moved in each of its rows too.
const std::initializer_list<const char*> kPropertiesFields = {
    "FNametxt", "Size",  "Label10", "ROMText", "RSize",  "RType",
    "SSize",    "video", "Country", "mak",     "version"};

// Five files, each there for a different path through the header. The tables below spell out what
// the dialogs make of these codes, so a change here has to be carried over to them.
void WriteSampleRoms(const QString& folder) {
    // The size codes are powers of two in kilobytes: 0x0A is 1024 KB, shown as 8 Mbit, and 0x03 is
    // 8 KB, shown as 64 Kbit. The file itself is only 32 768 bytes, so the test can tell the
    // declared size from the real one.
    test::WriteRom(folder, QStringLiteral("GAME.SMC"),
                   {.title = "Game & Watch",
                    .typeCode = 0x02,
                    .romSizeCode = 0x0A,
                    .sramSizeCode = 0x03,
                    .countryCode = 0x02,
                    .licenseeByte = 0xE4,
                    .versionCode = 10});
    // SRAM code 0x09 and country 0x0F are in none of the dialogs' lists, so this file covers the
    // "Invalid" and "Unknown" texts. The copier header shifts the ROM data by 512 bytes, which the
    // reading of the header has to allow for.
    test::WriteRom(folder, QStringLiteral("hirom copier.sfc"),
                   {.copierHeader = true,
                    .mapping = Mapping::HiROM,
                    .title = "HIROM",
                    .romSizeCode = 0x0C,
                    .sramSizeCode = 0x09,
                    .countryCode = 0x0F,
                    .licenseeByte = 0x1C,
                    .versionCode = 255,
                    .imageSize = 0x20000});
    // Licensee byte 0x33 says that the maker is given by the two-character code instead. "0A" is a
    // listed maker and "ZZ" is not.
    test::WriteRom(folder, QStringLiteral("maker 0A.smc"),
                   {.title = "MAKER", .licenseeByte = 0x33, .makerCode = "0A"});
    test::WriteRom(folder, QStringLiteral("maker ZZ.smc"),
                   {.title = "MAKER", .licenseeByte = 0x33, .makerCode = "ZZ"});
    // Four bytes are far too few to hold a header.
    test::WriteBytes(folder, QStringLiteral("short.1"), {'S', 'N', 'E', 'S'});
}

} // namespace

class DetailDialogsTest final : public QObject {
    Q_OBJECT

private slots:
    void propertiesShowTheFile_data();
    void propertiesShowTheFile();
    void propertiesFromMenuAndToolbarAgree();
    void propertiesOpenOnGeneral();
    void propertiesDialogLayout();
    void romInfoShowsTheHeader_data();
    void romInfoShowsTheHeader();
    void romInfoOpensOnTheTabOfItsEntry_data();
    void romInfoOpensOnTheTabOfItsEntry();
    void romInfoDialogLayout();
    void versionBoxTakesTwoCharactersFromTheKeyboard();
    void titleBoxRefusesCharactersOutsideTheCodePage();
    void failuresEndSilently_data();
    void failuresEndSilently();
    void okWritesNothing();
};

// The titles are padded with spaces to the 21 characters of the header field. The ampersands in
// the title and in the maker's name must come through unchanged.
void DetailDialogsTest::propertiesShowTheFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("LoROM with an ampersand") << "GAME.SMC"
                                             << QStringList{"GAME.SMC",
                                                            "32 768 bytes",
                                                            "A",
                                                            "Game & Watch         ",
                                                            "8 Mbit",
                                                            "LoROM/ROM/SRAM",
                                                            "64 Kbit",
                                                            "PAL",
                                                            "Europe/Oceania/Asia",
                                                            "T&ESoft",
                                                            "1.10"};
    // The size is that of the whole file: 0x20000 is 131 072 bytes, and the copier header's 512
    // make it 131 584.
    QTest::newRow("HiROM behind a copier header") << "hirom copier.sfc"
                                                  << QStringList{"hirom copier.sfc",
                                                                 "131 584 bytes",
                                                                 "A",
                                                                 "HIROM                ",
                                                                 "24/32 Mbit",
                                                                 "HiROM/ROM",
                                                                 "Invalid SRAM Size",
                                                                 "Invalid Video",
                                                                 "Unknown Country",
                                                                 "TECMO",
                                                                 "1.255"};
    QTest::newRow("extended 0A")
        << "maker 0A.smc"
        << QStringList{"maker 0A.smc", "32 768 bytes", "A",  "MAKER                ",
                       "2 Mbit",       "LoROM/ROM",    "",   "NTSC",
                       "USA",          "Jaleco",       "1.0"};
    QTest::newRow("extended ZZ")
        << "maker ZZ.smc"
        << QStringList{"maker ZZ.smc", "32 768 bytes", "A",  "MAKER                ",
                       "2 Mbit",       "LoROM/ROM",    "",   "NTSC",
                       "USA",          "No License",   "1.0"};
    // What the file is too short to supply reads as zero: a title of 21 null characters, ROM size
    // code 0, which is invalid, and country 0, which is Japan.
    QTest::newRow("short file") << "short.1" << QStringList{"short.1",
                                                            "4 bytes",
                                                            "A",
                                                            QString(21, QChar(0)),
                                                            "Invalid ROM Size",
                                                            "LoROM/ROM",
                                                            "",
                                                            "NTSC",
                                                            "Japan",
                                                            "No License",
                                                            "1.0"};
}

void DetailDialogsTest::propertiesShowTheFile() {
    QFETCH(QString, name);
    QFETCH(QStringList, texts);
    Window w(WriteSampleRoms);
    w.select(name);
    QStringList shown;
    QString caption;
    QString location;
    QString date;
    // The texts are copied out while the dialog is up and compared after it has closed, so a
    // failed comparison ends the test function itself and not just the lambda.
    QVERIFY(w.open(QStringLiteral("mnuFileItem0"), QStringLiteral("Form4"), [&](QDialog* dialog) {
        shown = TextsOf(dialog, kPropertiesFields);
        caption = dialog->windowTitle();
        location = TextOf(dialog, "Loc");
        date = TextOf(dialog, "mdate");
    }));
    QCOMPARE(shown, texts);
    QCOMPARE(caption, QStringLiteral("Properties [") + name + QLatin1Char(']'));
    QCOMPARE(location, w.folder + QLatin1Char('/'));
    // The expected date is built with the machine's own locale and time zone, so the test holds
    // under any regional settings.
    const QDateTime modified = QFileInfo(w.folder + QLatin1Char('/') + name).lastModified();
    QCOMPARE(date, QLocale().toString(modified.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                       QLocale().toString(modified.time(), QLocale::ShortFormat));
}

void DetailDialogsTest::propertiesFromMenuAndToolbarAgree() {
    Window w(WriteSampleRoms);
    w.select(QStringLiteral("GAME.SMC"));
    QStringList fromMenu;
    QStringList fromToolbar;
    // Makes a reader that fills the list it was given. It keeps a reference, so that list must
    // live until open() has returned.
    const auto read = [](QStringList& into) {
        return [&into](QDialog* dialog) {
            into = TextsOf(dialog, kPropertiesFields);
        };
    };
    QVERIFY(w.open(QStringLiteral("mnuFileItem0"), QStringLiteral("Form4"), read(fromMenu)));
    QVERIFY(w.open(QStringLiteral("Toolbar1_prop"), QStringLiteral("Form4"), read(fromToolbar)));
    QCOMPARE(fromToolbar, fromMenu);
}

void DetailDialogsTest::propertiesOpenOnGeneral() {
    Window w(WriteSampleRoms);
    w.select(QStringLiteral("GAME.SMC"));
    // Leaves the dialog on its second tab, closes it and opens it again. The pointer is kept to
    // show that the same dialog returns, since a new one would start on the first tab by itself.
    QDialog* first = nullptr;
    QVERIFY(w.open(QStringLiteral("Toolbar1_prop"), QStringLiteral("Form4"), [&](QDialog* dialog) {
        first = dialog;
        dialog->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
    }));
    // The pointer is still valid here because closing only hides the dialog.
    QVERIFY(!first->isVisible());
    int tab = -1;
    QVERIFY(w.open(QStringLiteral("Toolbar1_prop"), QStringLiteral("Form4"), [&](QDialog* dialog) {
        QCOMPARE(dialog, first); // hidden, not made anew
        tab = dialog->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->currentIndex();
    }));
    QCOMPARE(tab, 0);
}

void DetailDialogsTest::propertiesDialogLayout() {
    Window w(WriteSampleRoms);
    w.select(QStringLiteral("GAME.SMC"));
    QVERIFY(w.open(QStringLiteral("mnuFileItem0"), QStringLiteral("Form4"), [&](QDialog* dialog) {
        QVERIFY(dialog->isModal());
        // At 96 DPI these are 337 by 398 pixels.
        QCOMPARE(Twips(dialog, dialog->width()), 5055);
        QCOMPARE(Twips(dialog, dialog->height()), 5970);
        auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("General"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("ROM"));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("Command1"));
        QVERIFY(ok->isDefault());
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QCOMPARE(Twips(dialog, ok->x()), 3600);
        QCOMPARE(Twips(dialog, dialog->findChild<QLabel*>(QStringLiteral("Loc"))->width()), 3255);
        QCOMPARE(Twips(dialog, dialog->findChild<QLabel*>(QStringLiteral("mak"))->width()), 3015);
        // The dialog is centred on the screen with its window frame counted in. On a screen 1920
        // wide, a frame of 340 puts x at 790, and 786 to 794 is accepted.
        const QRect screen = dialog->screen()->geometry();
        QVERIFY(std::abs(dialog->x() - (screen.width() - dialog->frameGeometry().width()) / 2) <=
                4);
        QVERIFY(std::abs(dialog->y() - (screen.height() - dialog->frameGeometry().height()) / 2) <=
                4);
    }));
}

// The selections are list positions, with -1 for a code that has no entry. ROM size codes start at
// 8, so 0x0A is position 2 and 0x0C is 4. Type, SRAM and country codes are positions themselves.
// The extension is the last three characters of the name in capitals, so "short.1" gives "T.1".
void DetailDialogsTest::romInfoShowsTheHeader_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<int>>("selections"); // newRS, newRT, newRM, newVideo, Combo1
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("extension");
    QTest::newRow("LoROM") << "GAME.SMC"
                           << "Game & Watch         " << QList<int>{2, 2, 3, 2, 140} << "10"
                           << "SMC";
    QTest::newRow("HiROM copier, unlisted SRAM and country")
        << "hirom copier.sfc"
        << "HIROM                " << QList<int>{4, 0, -1, -1, 19} << "255"
        << "SFC";
    // The same file shows Jaleco in the Properties dialog, but here the maker list stands on its
    // first entry.
    QTest::newRow("extended 0A reads as 00")
        << "maker 0A.smc"
        << "MAKER                " << QList<int>{0, 0, 0, 1, 0} << "0"
        << "SMC";
    QTest::newRow("short file, size code 0")
        << "short.1" << QString(21, QChar(0)) << QList<int>{0, 0, 0, 0, 0} << "0"
        << "T.1";
}

void DetailDialogsTest::romInfoShowsTheHeader() {
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QList<int>, selections);
    QFETCH(QString, version);
    QFETCH(QString, extension);
    Window w(WriteSampleRoms);
    w.select(name);
    QList<int> shown;
    QStringList texts;
    QString caption;
    QVERIFY(w.open(QStringLiteral("mnuToolsItem0"), QStringLiteral("Form5"), [&](QDialog* dialog) {
        // The lists are read in the order given for the `selections` column.
        for (const char* list : {"newRS", "newRT", "newRM", "newVideo", "Combo1"})
            shown << dialog->findChild<QComboBox*>(QString::fromLatin1(list))->currentIndex();
        texts = TextsOf(dialog, {"Text1", "Text2", "Label10", "Text3"});
        caption = dialog->windowTitle();
    }));
    QCOMPARE(shown, selections);
    QCOMPARE(texts.mid(0, 3), (QStringList{title, version, extension}));
    // The dump has 512 characters for every row, even for the four-byte file and for files with no
    // copier header.
    QCOMPARE(texts[3].size(), 512);
    QCOMPARE(caption, QStringLiteral("ROM info [") + name + QLatin1Char(']'));
}

void DetailDialogsTest::romInfoOpensOnTheTabOfItsEntry_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("tab");
    QTest::newRow("Tools > ROM...") << "mnuToolsItem0" << 0;
    QTest::newRow("Tools > Header...") << "mnuToolsItem1" << 1;
    // The toolbar has one button for this dialog, and it opens the same tab as the ROM entry of
    // the menu.
    QTest::newRow("toolbar tools") << "Toolbar1_tools" << 0;
}

void DetailDialogsTest::romInfoOpensOnTheTabOfItsEntry() {
    QFETCH(QString, action);
    QFETCH(int, tab);
    Window w(WriteSampleRoms);
    w.select(QStringLiteral("hirom copier.sfc"));
    // Start from the other tab, so the entry has to bring its own to the front.
    test::RomInfoControls(test::WindowDriver(*w.main).romInfo()).SSTab1()->setCurrentIndex(1 - tab);
    int shownTab = -1;
    QStringList texts;
    QVERIFY(w.open(action, QStringLiteral("Form5"), [&](QDialog* dialog) {
        QVERIFY(dialog->isModal());
        shownTab = dialog->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->currentIndex();
        texts = TextsOf(dialog, {"Text1", "Text2", "Label10", "Text3"});
    }));
    QCOMPARE(shownTab, tab);
    // A copier header of zeros shows as dots; the ROM data after it does not reach the dump.
    QCOMPARE(texts, (QStringList{"HIROM                ", "255", "SFC", QString(512, '.')}));
}

// The dialog exists as soon as the window does, so its layout is checked without selecting a file
// or opening it.
void DetailDialogsTest::romInfoDialogLayout() {
    Window w(WriteSampleRoms);
    RomInfoDialog* dialog = test::WindowDriver(*w.main).romInfo();
    QCOMPARE(Twips(dialog, dialog->width()), 5175);
    QCOMPARE(Twips(dialog, dialog->height()), 6015);
    QCOMPARE(test::RomInfoControls(dialog).SSTab1()->tabText(0), QStringLiteral("ROM"));
    QCOMPARE(test::RomInfoControls(dialog).SSTab1()->tabText(1), QStringLiteral("Header"));
    QCOMPARE(test::RomInfoControls(dialog).Command1()->text(), QStringLiteral("OK"));
    QVERIFY(test::RomInfoControls(dialog).Command1()->isDefault());
    QCOMPARE(test::RomInfoControls(dialog).Command2()->text(), QStringLiteral("&Write"));
    QCOMPARE(test::RomInfoControls(dialog).Command3()->text(), QStringLiteral("&Clean Header"));
    QCOMPARE(test::RomInfoControls(dialog).Label8()->text(), QStringLiteral("1."));
    // The title field of the header is 21 characters long, and the box must not take more.
    QCOMPARE(test::RomInfoControls(dialog).Text1()->maxLength(), 21);
    QCOMPARE(test::RomInfoControls(dialog).newRS()->count(), 6);
    QCOMPARE(test::RomInfoControls(dialog).newRT()->itemText(8), QStringLiteral("ROM/DSP2"));
    QCOMPARE(test::RomInfoControls(dialog).newRM()->itemText(0), QStringLiteral("none"));
    QCOMPARE(test::RomInfoControls(dialog).newVideo()->itemText(13), QStringLiteral("Korea (PAL)"));
    // Positions in this list are what romInfoShowsTheHeader_data expects, so an entry put in the
    // middle would shift them. With 155 entries the last position is 154.
    QCOMPARE(test::RomInfoControls(dialog).Combo1()->count(), 155);
    QCOMPARE(test::RomInfoControls(dialog).Combo1()->itemText(154), QStringLiteral("Hudson Soft"));
    for (QComboBox* list :
         {test::RomInfoControls(dialog).newRS(), test::RomInfoControls(dialog).newRT(),
          test::RomInfoControls(dialog).newRM(), test::RomInfoControls(dialog).newVideo(),
          test::RomInfoControls(dialog).Combo1()}) {
        // None of the lists takes free text, so a selection can only be one of the entries, or
        // none.
        QVERIFY(!list->isEditable());
        QCOMPARE(Twips(dialog, list->width()), 3015);
        QCOMPARE(Twips(dialog, list->x()), 1320);
    }
    QVERIFY(test::RomInfoControls(dialog).Text3()->isReadOnly());
}

// The file's version, 255, is loaded as three characters although only two can be typed. The 7 is
// refused, Backspace leaves "25", and that is already full, so 8 and 9 are refused too.
void DetailDialogsTest::versionBoxTakesTwoCharactersFromTheKeyboard() {
    Window w(WriteSampleRoms);
    w.select(QStringLiteral("hirom copier.sfc"));
    QString typedOverThree;
    QString typedAfterShortening;
    QVERIFY(w.open(QStringLiteral("mnuToolsItem0"), QStringLiteral("Form5"), [&](QDialog* dialog) {
        auto* version = dialog->findChild<QLineEdit*>(QStringLiteral("Text2"));
        version->setFocus();
        // Puts the cursor at the end with nothing selected, since a key typed over a selection
        // would replace it.
        version->end(false);
        QTest::keyClick(version, Qt::Key_7);
        typedOverThree = version->text();
        QTest::keyClick(version, Qt::Key_Backspace);
        QTest::keyClicks(version, QStringLiteral("89"));
        typedAfterShortening = version->text();
    }));
    QCOMPARE(typedOverThree, QStringLiteral("255"));
    QCOMPARE(typedAfterShortening, QStringLiteral("25"));
}

// Six characters are typed and four stay. The euro sign is kept though it is outside Latin-1, so
// the check has to go by the code page and not by a limit of 255. Six is also well below the 21
// the box can hold, so length plays no part.
void DetailDialogsTest::titleBoxRefusesCharactersOutsideTheCodePage() {
    Window w(WriteSampleRoms);
    QLineEdit* title = test::RomInfoControls(test::WindowDriver(*w.main).romInfo()).Text1();
    title->clear();
    // Typed as text, since key codes exist only for Latin-1.
    for (const QChar character : QString::fromUtf8("Ré€Ж✓é")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        // Sent straight to the box, so the dialog need not be shown or have the focus.
        QApplication::sendEvent(title, &press);
    }
    QCOMPARE(title->text(), QString::fromUtf8("Ré€é"));
}

// What becomes of the selected file between the listing and the click.
enum class Change { None, Deleted, MakerCodeUnconverted };

void DetailDialogsTest::failuresEndSilently_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("change");
    // Adds the rows of one entry point. The unconverted maker code is tried only for the entries
    // that open the ROM info dialog.
    const auto add = [](const QString& action, const char* form, bool romInfo) {
        // Kept in a variable because addRow reads the name through a plain char pointer.
        const QByteArray name = action.toLatin1();
        QTest::addRow("%s, no selection", name.data()) << action << form << false << 0;
        QTest::addRow("%s, deleted file", name.data())
            << action << form << true << int(Change::Deleted);
        if (romInfo)
            QTest::addRow("%s, unconverted maker code", name.data())
                << action << form << true << int(Change::MakerCodeUnconverted);
    };
    add(QStringLiteral("mnuFileItem0"), "Form4", false);
    add(QStringLiteral("Toolbar1_prop"), "Form4", false);
    add(QStringLiteral("mnuToolsItem0"), "Form5", true);
    add(QStringLiteral("mnuToolsItem1"), "Form5", true);
    add(QStringLiteral("Toolbar1_tools"), "Form5", true);
}

void DetailDialogsTest::failuresEndSilently() {
    QFETCH(QString, action);
    QFETCH(QString, form);
    QFETCH(bool, selected);
    QFETCH(int, change);
    Window w(WriteSampleRoms);
    // Loading the list has shown no message, so one found at the end would come from the action.
    QVERIFY(w.prompter.shown.isEmpty());
    if (selected)
        w.select(QStringLiteral("GAME.SMC"));
    // Deleted after the row was selected, so the list still offers a file that is gone.
    if (change == int(Change::Deleted))
        QVERIFY(QFile::remove(w.folder + QStringLiteral("/GAME.SMC")));
    // "G1" keeps its pair, as the second character is a digit, and is no hexadecimal number.
    if (change == int(Change::MakerCodeUnconverted))
        test::WriteRom(w.folder, QStringLiteral("GAME.SMC"),
                       {.licenseeByte = 0x33, .makerCode = "G1"});
    // open() returns false when no dialog came up, so the empty lambda is not expected to run.
    QVERIFY(!w.open(action, form, [](QDialog*) {}));
    QVERIFY(w.prompter.shown.isEmpty());
}

// Changes two fields and leaves with OK, which open() presses. The file must stay byte for byte
// the same, as OK only closes the dialog.
void DetailDialogsTest::okWritesNothing() {
    Window w(WriteSampleRoms);
    w.select(QStringLiteral("GAME.SMC"));
    const QString path = w.folder + QStringLiteral("/GAME.SMC");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole file is kept, not just the header, so a change anywhere in it would be found.
    const QByteArray before = file.readAll();
    file.close();
    QVERIFY(w.open(QStringLiteral("mnuToolsItem0"), QStringLiteral("Form5"), [](QDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("CHANGED"));
        // Position 5 is the last of the six sizes, while the file's own code stands at 2, so this
        // is a real change.
        dialog->findChild<QComboBox*>(QStringLiteral("newRS"))->setCurrentIndex(5);
    }));
    QVERIFY(!test::WindowDriver(*w.main).romInfo()->isVisible());
    // Opening the file again starts at its beginning and reads what is on disk now.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

QTEST_MAIN(DetailDialogsTest)
#include "DetailDialogsTest.moc"
