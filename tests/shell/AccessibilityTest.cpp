// What a screen reader hears of the main window and the dialogs: a name for every toolbar
// button, the folder choice, the filter and the list, a caption for every field, and of the
// folder tree only the column it shows.
#include "browser/RomListView.h"
#include "dialogs/CollectionReportDialog.h"
#include "dialogs/DatRenameDialog.h"
#include "dialogs/ListingDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/PropertiesDialog.h"
#include "dialogs/RomInfoDialog.h"
#include "dialogs/VerifyFolderDialog.h"
#include "shell/DriveList.h"
#include "shell/FolderTree.h"
#include "shell/MainWindow.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowDriver.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSizeGrip>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>

using namespace cartolux;

namespace {

QString NameOf(QObject* object) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("(none)");
}

// What a screen reader says a field is. A text box is known by its name, which its caption
// gives unless it has one of its own; a list box's name is the entry it shows, so a list is
// known by the caption that labels it.
QString HeardAs(QWidget* field) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    if (!accessible)
        return QStringLiteral("(none)");
    if (!qobject_cast<QComboBox*>(field))
        return accessible->text(QAccessible::Name);
    for (const auto& [caption, relation] : accessible->relations(QAccessible::Label))
        if (caption->role() == QAccessible::StaticText)
            return caption->text(QAccessible::Name);
    return QString();
}

struct Window {
    test::Sandbox sandbox;
    QString roms = sandbox.folder(QStringLiteral("roms"));
    test::ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> main;

    Window() {
        sandbox.enter(roms);
        main = std::make_unique<MainWindow>(prompter);
        main->Form1_Load();
        main->show();
    }
};

using DialogMaker = std::function<QDialog*(MainWindow&, Prompter&)>;

} // namespace

Q_DECLARE_METATYPE(DialogMaker)

class AccessibilityTest final : public QObject {
    Q_OBJECT

private slots:
    void mainWindowControlsHaveNames() {
        Window w;
        QStringList buttons;
        for (QAction* action : test::WindowDriver(*w.main).toolbar()->actions())
            if (!action->isSeparator())
                buttons << NameOf(test::WindowDriver(*w.main).toolbar()->widgetForAction(action));
        QCOMPARE(buttons, (QStringList{"Run", "Properties", "Tools", "Large Icons", "Small Icons",
                                       "List", "Details"}));
        // So are the buttons the toolkit adds: the toolbar's overflow and the size grip.
        QCOMPARE(NameOf(w.main->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))),
                 QStringLiteral("More toolbar buttons"));
        QCOMPARE(NameOf(w.main->findChild<QSizeGrip*>()), QStringLiteral("Resize the window"));
        QCOMPARE(HeardAs(test::WindowDriver(*w.main).drives()), QStringLiteral("Drive:"));
        QCOMPARE(NameOf(test::WindowDriver(*w.main).folders()), QStringLiteral("Folders"));
        for (const char* view : {"ListView1Details", "ListView1Icons"})
            QCOMPARE(
                NameOf(test::WindowDriver(*w.main).list()->findChild<QAbstractItemView*>(view)),
                QStringLiteral("ROMs"));
    }

    // Controls without a caption of their own on screen: a list box is heard by its name
    // first and its entry as the value, not by the entry alone ("/", "All rows").
    void controlsWithoutCaptionsHaveNames() {
        Window w;
        QWidget* list = test::WindowDriver(*w.main).list();
        auto* show = list->findChild<QComboBox*>(QStringLiteral("FilterKind"));
        const QList<QPair<QWidget*, QString>> named = {
            {test::WindowDriver(*w.main).drives(), QStringLiteral("Drive:")},
            {show, QStringLiteral("Show")},
            {list->findChild<QLineEdit*>(QStringLiteral("Filter"))->findChild<QToolButton*>(),
             QStringLiteral("Clear the filter")},
            {test::WindowDriver(*w.main).progressBar(), QStringLiteral("Loading ROMs...")},
        };
        for (const auto& [control, name] : named)
            QCOMPARE(NameOf(control), name);
        QAccessibleInterface* showHeard = QAccessible::queryAccessibleInterface(show);
        QCOMPARE(showHeard->text(QAccessible::Value), QStringLiteral("All rows"));
        // It still opens its list as the toolkit's does.
        QCOMPARE(showHeard->childCount(), 1);
        QCOMPARE(showHeard->child(0)->object(), show->view());
        QVERIFY(showHeard->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::showMenuAction()));
    }

    // The report's filters by their captions, the tables of both dialogs by name.
    void collectionDialogsAreNamed() {
        Window w;
        CollectionReportDialog report(w.main.get(), w.prompter);
        QStringList filters;
        for (auto* filter : report.findChildren<QComboBox*>())
            filters << HeardAs(filter) + QLatin1Char('=') + NameOf(filter);
        QCOMPARE(filters, (QStringList{"Status:=Status:", "DAT:=DAT:"}));
        DatRenameDialog rename(w.main.get(), w.prompter);
        const QList<QPair<QWidget*, QString>> tables = {
            {report.findChild<QTableWidget*>(QStringLiteral("Table")), QStringLiteral("Report")},
            {rename.findChild<QTableWidget*>(QStringLiteral("Plan")),
             QStringLiteral("Rename plan")}};
        for (const auto& [table, name] : tables)
            QCOMPARE(NameOf(table), name);
    }

    // The four view buttons are one group of radio buttons, the one of the view shown on.
    void viewButtonsReadAsRadioButtons() {
        Window w;
        const auto heard = [&](const char* key) {
            auto* action = w.main->findChild<QAction*>(QStringLiteral("Toolbar1_") + key);
            auto* toolbar = w.main->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
            return QAccessible::queryAccessibleInterface(toolbar->widgetForAction(action));
        };
        const QStringList keys = {"large", "small", "list", "det"};
        for (const QString& key : keys) {
            QAccessibleInterface* button = heard(key.toLatin1().constData());
            QVERIFY(button);
            QCOMPARE(button->role(), QAccessible::RadioButton);
            QVERIFY(button->state().checkable);
            QCOMPARE(bool(button->state().checked), key == QLatin1String("det"));
        }
        heard("list")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        for (const QString& key : keys)
            QCOMPARE(bool(heard(key.toLatin1().constData())->state().checked),
                     key == QLatin1String("list"));
        QCOMPARE(heard("small")->text(QAccessible::Name), QStringLiteral("Small Icons"));
    }

    // The "..." of Options and the progress of Verify folder say what they are.
    void buttonsWithoutWordsHaveNames() {
        Window w;
        QCOMPARE(NameOf(w.main->findChild<QPushButton*>(QStringLiteral("Command3"))),
                 QStringLiteral("Choose the ROM executer"));
        VerifyFolderDialog verify(w.main.get());
        QCOMPARE(NameOf(verify.findChild<QProgressBar*>(QStringLiteral("Progress"))),
                 QStringLiteral("Files verified"));
    }

    // The file-system model has four columns; the tree shows, and tells of, the names alone.
    void folderTreeTellsOfItsOneColumn() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("indexFromLogical")));
        Window w;
        QAccessibleInterface* tree =
            QAccessible::queryAccessibleInterface(test::WindowDriver(*w.main).folders());
        QVERIFY(tree && tree->tableInterface());
        QCOMPARE(tree->tableInterface()->columnCount(), 1);
        QVERIFY(tree->childCount() > 0);
        for (int i = 0; i < tree->childCount(); ++i)
            QVERIFY(tree->child(i));
        QCOMPARE(tree->tableInterface()->cellAt(0, 0)->text(QAccessible::Name),
                 QStringLiteral("/"));
        // Hidden as it is, the column's header is read out too: a caption, not a number.
        QCOMPARE(tree->tableInterface()->columnDescription(0), QStringLiteral("Folders"));
    }

    void everyFieldOfTheDialogsIsNamed_data() {
        QTest::addColumn<DialogMaker>("make");
        QTest::addColumn<QStringList>("names"); // of the fields, in the order they were made
        QTest::newRow("Options") << DialogMaker([](MainWindow& main, Prompter&) {
            return static_cast<QDialog*>(test::WindowDriver(main).options());
        }) << QStringList{"ROM executer:", "Parameters:"};
        QTest::newRow("ROM info") << DialogMaker([](MainWindow& main, Prompter&) {
            return static_cast<QDialog*>(test::WindowDriver(main).romInfo());
        }) << QStringList{"Name:",  "Size:",    "Type:",    "SRAM:",
                          "Video:", "License:", "Version:", "Header:"};
        QTest::newRow("Properties") << DialogMaker([](MainWindow& main, Prompter&) {
            return static_cast<QDialog*>(new PropertiesDialog(&main));
        }) << QStringList{"File name", "Title"};
        QTest::newRow("Generate file listing") << DialogMaker([](MainWindow& main, Prompter& p) {
            return static_cast<QDialog*>(
                new ListingDialog({[] { return ListingFolder{}; }, &main, [](int, int) {},
                                   [] {
                                   }},
                                  p));
        }) << QStringList{"Format:", "Comment"};
    }
    void everyFieldOfTheDialogsIsNamed() {
        QFETCH(DialogMaker, make);
        QFETCH(QStringList, names);
        Window w;
        QDialog* dialog = make(*w.main, w.prompter);
        QStringList heard;
        for (QWidget* field : dialog->findChildren<QWidget*>()) {
            if (qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field) ||
                qobject_cast<QPlainTextEdit*>(field))
                heard << HeardAs(field);
        }
        heard.sort();
        names.sort();
        QCOMPARE(heard, names);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
