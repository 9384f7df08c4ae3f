// Every caption of every window fits its control in the toolkit's font, every control lies
// inside its window, and each window fits a screen of 1280 x 800.
#include "browser/RomListView.h"
#include "dialogs/ListingDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/PropertiesDialog.h"
#include "dialogs/RomInfoDialog.h"
#include "dialogs/VerifyFolderDialog.h"
#include "shell/AboutBox.h"
#include "shell/FolderProgress.h"
#include "shell/MainWindow.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowDriver.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <memory>

using namespace cartolux;

namespace {

// An ampersand marks a shortcut letter and takes no width of its own, so "&Open" is measured as
// "Open".
QString Plain(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

// Room a header section's margins and sort mark take from its caption.
constexpr int kHeaderPadding = 16;

// The room inside a push button's frame and padding.
int CaptionRoom(QPushButton* button) {
    // initFrom copies the button's rectangle, state and font metrics but not its caption, so the
    // text is set separately before the style is asked for the contents.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
}

// The window's own controls, not those of the dialogs it owns.
template <typename Control> QList<Control*> ControlsOf(QWidget* window) {
    // findChildren also descends into dialogs the window owns; their controls report the dialog as
    // their window() and are dropped here. Without that, a dialog not yet laid out would be
    // measured along with its owner.
    QList<Control*> own;
    for (Control* control : window->findChildren<Control*>())
        if (control->window() == window)
            own << control;
    return own;
}

// Each control whose caption does not fit, as "class 'caption' (needed > given)".
QStringList CutCaptions(QWidget* window) {
    // Sizes are read as they stand, so the window has to be shown and laid out before this is
    // called.
    QStringList cut;
    // Only a strict excess counts as cut: a caption that needs 80 and is given 80 passes, and one
    // given 79 is listed as (80 > 79).
    const auto check = [&](QWidget* control, const QString& caption, int needed, int given) {
        if (needed > given)
            cut << QStringLiteral("%1 '%2' (%3 > %4)")
                       .arg(control->metaObject()->className(), caption)
                       .arg(needed)
                       .arg(given);
    };
    for (QLabel* label : ControlsOf<QLabel>(window)) {
        // A wrapping label or one whose full text is in its tooltip is cut on purpose.
        if (label->text().isEmpty() || label->wordWrap() || !label->toolTip().isEmpty())
            continue;
        check(label, label->text(), label->sizeHint().width(), label->width());
        // Height gets a check of its own, marked in the caption, so that a failure tells which
        // direction is too small.
        check(label, label->text() + QStringLiteral(" (height)"), label->sizeHint().height(),
              label->height());
    }
    for (QAbstractButton* button : ControlsOf<QAbstractButton>(window)) {
        const QString caption = Plain(button->text());
        if (caption.isEmpty())
            continue;
        // A push button's size hint can include a minimum width from the style, which would fail
        // short captions that fit well. The text's own width is therefore held against the room
        // inside the frame. Other buttons go by their size hint, which also counts the box or
        // circle beside the text.
        if (auto* push = qobject_cast<QPushButton*>(button))
            check(button, caption, button->fontMetrics().horizontalAdvance(caption),
                  CaptionRoom(push));
        else
            check(button, caption, button->sizeHint().width(), button->width());
    }
    // An untitled group needs a width of 0 and passes, so it is not skipped as empty labels and
    // buttons are.
    for (QGroupBox* group : ControlsOf<QGroupBox>(window))
        check(group, group->title(), group->fontMetrics().horizontalAdvance(group->title()),
              group->width());
    for (QTreeView* view : ControlsOf<QTreeView>(window)) {
        QHeaderView* header = view->header();
        if (header->isHidden())
            continue;
        // A header without a model has no sections, so the model is not touched below in that
        // case. A hidden section has size 0 and would be listed as cut if it were not passed over.
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section))
                continue;
            const QString caption = view->model()->headerData(section, Qt::Horizontal).toString();
            // With the padding of 16, a caption 50 pixels wide needs a section of at least 66.
            check(header, caption,
                  header->fontMetrics().horizontalAdvance(caption) + kHeaderPadding,
                  header->sectionSize(section));
        }
    }
    return cut;
}

// Each control that reaches past the edges of the window.
QStringList ControlsOutside(QWidget* window) {
    QStringList outside;
    for (QWidget* control : ControlsOf<QWidget>(window)) {
        // isHidden is true only for a control that was itself hidden. One that is merely inside a
        // hidden container is still checked.
        if (control->isWindow() || control->isHidden())
            continue;
        // The status bar's panels keep their designed widths, cut by a narrower window.
        if (control->objectName().startsWith(QLatin1String("StatusPanel")))
            continue;
        // A control's position is relative to its parent, so it is translated first: one at (5, 5)
        // in a box at (10, 20) lies at (15, 25) in the window. Touching the window's edge still
        // counts as inside.
        const QRect inWindow(control->mapTo(window, QPoint(0, 0)), control->size());
        if (!window->rect().contains(inWindow))
            outside << control->objectName() + QLatin1Char(' ') +
                           control->metaObject()->className();
    }
    return outside;
}

using WindowMaker = std::function<QWidget*(MainWindow&, Prompter&)>;

} // namespace

// Lets the test table carry a WindowMaker as a column. The macro has to stand outside any
// namespace, hence its place after the closing brace.
Q_DECLARE_METATYPE(WindowMaker)

class TextsFitTest final : public QObject {
    Q_OBJECT

private slots:
    // A value longer than its row ends in an ellipsis and is whole in the tooltip.
    void longValuesEndInAnEllipsis() {
        test::Sandbox sandbox;
        // The long name makes the path overflow its row; the licensee byte of the ROM below does
        // the same for the licensee's row.
        const QString folder = sandbox.folder(
            QStringLiteral("a folder whose name is longer than the row it shows in"));
        test::WriteRom(folder, QStringLiteral("game.smc"), {.licenseeByte = 77});
        PropertiesDialog dialog(nullptr);
        const std::optional<PropertiesDialog::Reading> reading =
            PropertiesDialog::Read(test::NativePath(folder + QLatin1Char('/')),
                                   LooseRomItem("game.smc"), nullptr, nullptr);
        // QVERIFY leaves the test when nothing was read, so the dereference below never meets an
        // empty optional.
        QVERIFY(reading);
        dialog.fill(*reading);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        const QString licensee = QStringLiteral("Malibu Games (T*HQ Inc.) / Black Pearl");
        // The mark looked for is the single character U+2026, not three dots. On failure the text
        // actually shown is printed.
        QVERIFY2(test::PropertiesControls(&dialog).mak()->text().endsWith(QChar(0x2026)),
                 qPrintable(test::PropertiesControls(&dialog).mak()->text()));
        QCOMPARE(test::PropertiesControls(&dialog).mak()->toolTip(), licensee);
        QVERIFY(test::PropertiesControls(&dialog).Loc()->text().endsWith(QChar(0x2026)));
        // The tooltip has to give the path with its trailing slash, just as it was passed to Read.
        QCOMPARE(test::PropertiesControls(&dialog).Loc()->toolTip(), folder + QLatin1Char('/'));
        // A value that fits shows whole, without a tooltip.
        QCOMPARE(test::PropertiesControls(&dialog).Label10()->toolTip(), QString());
        // CutCaptions skips labels that have a tooltip, so the shortened rows do not count here
        // and the rest of the dialog is still checked.
        const QStringList cut = CutCaptions(&dialog);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    // Each row holds a function instead of a window, because the windows need a main window that
    // exists only once the test body runs. The function returns the window to measure.
    void captionsFitAndWindowsFitTheScreen_data() {
        QTest::addColumn<WindowMaker>("make");
        // The progress caption and bar as a load and a save show them.
        for (const char* caption : {"Loading ROMs...", "      Saving File..."})
            QTest::newRow(caption) << WindowMaker([caption](MainWindow& main, Prompter&) {
                // The caption is captured by value since this runs long after the loop has ended;
                // the literal it points to lives on.
                FolderProgress(&main, test::WindowDriver(main).progressCaption(),
                               test::WindowDriver(main).progressBar(), QString::fromLatin1(caption))
                    .show(0, 1);
                // The progress appears on the main window's own controls, so the main window is
                // what gets measured.
                return static_cast<QWidget*>(&main);
            });
        QTest::newRow("About") << WindowMaker(
            [](MainWindow& main, Prompter&) { return static_cast<QWidget*>(new AboutBox(&main)); });
        QTest::newRow("Options") << WindowMaker([](MainWindow& main, Prompter&) {
            return static_cast<QWidget*>(test::WindowDriver(main).options());
        });
        QTest::newRow("ROM info") << WindowMaker([](MainWindow& main, Prompter&) {
            return static_cast<QWidget*>(test::WindowDriver(main).romInfo());
        });
        QTest::newRow("Properties") << WindowMaker([](MainWindow& main, Prompter&) {
            return static_cast<QWidget*>(new PropertiesDialog(&main));
        });
        QTest::newRow("Verify folder") << WindowMaker([](MainWindow& main, Prompter&) {
            return static_cast<QWidget*>(new VerifyFolderDialog(&main));
        });
        QTest::newRow("Generate file listing") << WindowMaker([](MainWindow& main, Prompter& p) {
            // The dialog is only shown and measured, so its callbacks give an empty folder or do
            // nothing. This is the one row that uses the prompter.
            return static_cast<QWidget*>(
                new ListingDialog({[] { return ListingFolder{}; }, &main, [](int, int) {},
                                   [] {
                                   }},
                                  p));
        });
    }
    void captionsFitAndWindowsFitTheScreen() {
        QFETCH(WindowMaker, make);
        test::Sandbox sandbox;
        sandbox.enter(sandbox.folder(QStringLiteral("roms")));
        test::ScriptedPrompter prompter;
        // Declared after the prompter it refers to, so it is destroyed first and never outlives
        // it.
        MainWindow main(prompter);
        // Loading comes before the maker runs, so each row starts from a loaded main window.
        main.Form1_Load();
        QWidget* window = make(main, prompter);
        window->show();
        // Sizes are final only once the window is on screen; measuring earlier could read those
        // from before the layout.
        QVERIFY(QTest::qWaitForWindowExposed(window));

        const QStringList cut = CutCaptions(window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        const QStringList outside = ControlsOutside(window);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
        // The frame geometry includes the title bar and borders, which must fit the screen too.
        // Exactly 1280 x 800 still passes.
        QVERIFY(window->frameGeometry().width() <= 1280);
        QVERIFY(window->frameGeometry().height() <= 800);
    }
};

QTEST_MAIN(TextsFitTest)
#include "TextsFitTest.moc"
