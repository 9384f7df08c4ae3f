// Tools > Organize collection... in the window: the choices from the settings and back, the
// plan in the table before anything is written, the run behind the progress dialog, and what
// the user is told.
#include "common/Settings.h"
#include "organize/SetSettings.h"
#include "shell/MainWindow.h"
#include "support/Files.h"
#include "support/ModalDialog.h"
#include "support/OrganizeSet.h"
#include "support/RomListLoad.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace cartolux;

namespace {

// Drives the organize dialog from inside the menu action that opens it. A test calls open() for a
// loaded window, hands WhenShown a function for the dialog titled Organize, and then triggers
// OrganizeCollection. The function has to be registered first, because the tests count on it
// having run by the time trigger() returns. Inside it the controls are found by object name, and
// the outcome is read from the plan table, the files on disk and the messages kept in prompter_.
// init() and cleanup() give each test a sandbox, a set and an empty prompter of its own.
template <typename T> T* Control(QDialog* dialog, const char* name) {
    T* control = dialog->findChild<T*>(QLatin1String(name));
    if (!control)
        qFatal("no control %s", name);
    // qFatal ends the process, so a caller gets a real control and can dereference it without a
    // check.
    return control;
}

// Closes the dialog however the look at it ends, so a failed check never leaves it up.
struct CloseAtEnd {
    QDialog* dialog;
    // A failed QVERIFY or QCOMPARE returns from the lambda it stands in, not from the test, and
    // this destructor runs on that return too. It therefore has to be declared before the first
    // check.
    ~CloseAtEnd() { dialog->reject(); }
};

// Reads one column from the top row down, so entry r of two columns belongs to the same file. The
// cells need their items set, since QTableWidget::item gives null for a cell that has none. The
// tests use column 0 for the action, 2 for the destination and 3 for the result.
QStringList Column(const QTableWidget* table, int column) {
    QStringList cells;
    for (int row = 0; row < table->rowCount(); ++row)
        cells << table->item(row, column)->text();
    return cells;
}

} // namespace

class OrganizeInWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void planFirstThenOrganize();
    void choicesAreKept();
    void missingChoicesAreSaid();
    void cancelStopsTheRunAndKeepsWhatWasDone();

private:
    // The settings are written before the window is constructed, so that it starts on the set's
    // folder and DAT. A test that needs another DAT has to write it before calling this. The wait
    // comes last because the list is still loading when Form1_Load returns.
    void open() {
        sandbox_->writeSettings(set_.folder, set_.dat);
        main_ = std::make_unique<MainWindow>(prompter_);
        main_->Form1_Load();
        QVERIFY(test::WaitForRomList(*main_));
    }

    std::unique_ptr<test::Sandbox> sandbox_;
    test::OrganizeSet set_;
    QString output_;
    test::ScriptedPrompter prompter_;
    // Declared after prompter_, which it is constructed with, so that the window is destroyed
    // first.
    std::unique_ptr<MainWindow> main_;
};

void OrganizeInWindowTest::init() {
    sandbox_ = std::make_unique<test::Sandbox>();
    set_ = test::MakeOrganizeSet(sandbox_->folder(QStringLiteral("roms")),
                                 sandbox_->folder(QStringLiteral("dats")) +
                                     QStringLiteral("/set.xml"));
    output_ = sandbox_->folder(QStringLiteral("set"));
    // Drops the messages and answers of the test before, so a count such as shown.size() == 1 is
    // about this test alone.
    prompter_ = {};
}

// The window goes first, while the sandbox it works in still exists.
void OrganizeInWindowTest::cleanup() {
    main_.reset();
    sandbox_.reset();
}

void OrganizeInWindowTest::planFirstThenOrganize() {
    open();
    const QString games = output_ + QStringLiteral("/Organize Test");
    bool looked = false;
    test::WhenShown(main_.get(), QStringLiteral("Organize"), [&](QDialog* dialog) {
        looked = true;
        const CloseAtEnd close{dialog};
        // The current folder is the input; its subfolders are taken by default.
        auto* inputs = Control<QListWidget>(dialog, "InputList");
        QCOMPARE(inputs->count(), 1);
        QVERIFY(Control<QCheckBox>(dialog, "Subfolders")->isChecked());
        QCOMPARE(Control<QListWidget>(dialog, "DatList")->item(0)->checkState(), Qt::Checked);
        Control<QLineEdit>(dialog, "OutputFolder")->setText(output_);
        Control<QCheckBox>(dialog, "OneGameOneRom")->setChecked(true);
        Control<QCheckBox>(dialog, "NoPrerelease")->setChecked(true);

        Control<QPushButton>(dialog, "ShowPlan")->click();
        auto* table = Control<QTableWidget>(dialog, "PlanTable");
        // Nothing is written for a plan.
        QVERIFY(!QFileInfo::exists(games));
        // Eight rows, three copies, two extractions and three copies, which is the 8 that the
        // counts label has to give as well.
        QCOMPARE(Column(table, 0), (QStringList{"copy", "copy", "copy", "extract", "extract",
                                                "copy", "copy", "copy"}));
        QCOMPARE(Column(table, 2).last(), games + QStringLiteral("/Omega (Europe) (Rev 1).sfc"));
        QVERIFY(Control<QLabel>(dialog, "PlanCounts")
                    ->text()
                    .startsWith(QStringLiteral("plan: 8 to put into the set")));

        Control<QPushButton>(dialog, "OrganizeButton")->click();
        // The click returns once the run is over, so the results can be read from the table at
        // once.
        QCOMPARE(Column(table, 3), QStringList(8, QStringLiteral("done")));
        QCOMPARE(
            test::Contents(games + QStringLiteral("/Zeta (USA)/Zeta (USA) (Disc 2).sfc")),
            QByteArray(reinterpret_cast<const char*>(set_.data["Zeta (USA) (Disc 2).sfc"].data()),
                       qsizetype(set_.data["Zeta (USA) (Disc 2).sfc"].size())));
        QCOMPARE(prompter_.shown.size(), 1);
        QVERIFY(prompter_.shown[0].text.startsWith(QStringLiteral("organized: 8 into the set")));

        // Run again, the set is there already.
        Control<QPushButton>(dialog, "OrganizeButton")->click();
        // With the same choices and the files in place, the eight rows turn from copy and extract
        // into keep.
        QCOMPARE(Column(table, 0), QStringList(8, QStringLiteral("keep")));
    });
    main_->menuAction(&MainWindow::OrganizeCollection)->trigger();
    QVERIFY(looked);
    // Of the eight files two share one subfolder, which leaves 6 files and 1 folder, 7 entries.
    QCOMPARE(test::AllEntries(games).size(), 7); // the two-ROM game in a folder of its own
}

void OrganizeInWindowTest::choicesAreKept() {
    open();
    test::WhenShown(main_.get(), QStringLiteral("Organize"), [&](QDialog* dialog) {
        const CloseAtEnd close{dialog};
        Control<QLineEdit>(dialog, "OutputFolder")->setText(output_);
        // Index 2 has to come back from the settings file as SetAction::HardLink, so this check
        // also ties the order of the combo box to the enum.
        Control<QComboBox>(dialog, "Action")->setCurrentIndex(2);
        Control<QCheckBox>(dialog, "Zip")->setChecked(true);
        Control<QCheckBox>(dialog, "OneGameOneRom")->setChecked(true);
        Control<QLineEdit>(dialog, "Regions")->setText(QStringLiteral("Europe, USA"));
        Control<QListWidget>(dialog, "DatList")->item(0)->setCheckState(Qt::Unchecked);
        prompter_.answers = {MessageAnswer::Ok};
        // No DAT is checked: the plan is not made, and what was chosen is not kept either.
        Control<QPushButton>(dialog, "ShowPlan")->click();
        QCOMPARE(prompter_.shown.size(), 1);
        Control<QListWidget>(dialog, "DatList")->item(0)->setCheckState(Qt::Checked);
        Control<QPushButton>(dialog, "ShowPlan")->click();
    });
    main_->menuAction(&MainWindow::OrganizeCollection)->trigger();
    // Read straight from the settings file, not from the window. The dialog was closed with
    // reject(), and the choices are kept all the same.
    const SetChoices kept = ReadSetChoices(test::NativePath(sandbox_->settingsFile()));
    QCOMPARE(QString::fromStdString(kept.output), output_);
    QVERIFY(kept.action == SetAction::HardLink);
    QVERIFY(kept.zip && kept.oneGameOneRom);
    QCOMPARE(kept.regions, std::string("Europe, USA"));
    // The next time the dialog opens with them.
    bool looked = false;
    test::WhenShown(main_.get(), QStringLiteral("Organize"), [&](QDialog* dialog) {
        looked = true;
        const CloseAtEnd close{dialog};
        QCOMPARE(Control<QComboBox>(dialog, "Action")->currentIndex(), 2);
        QCOMPARE(Control<QLineEdit>(dialog, "Regions")->text(), QStringLiteral("Europe, USA"));
        // One game, one ROM was kept checked and Clean was not touched, so Regions opens enabled
        // and BackupFolder disabled.
        QVERIFY(Control<QLineEdit>(dialog, "Regions")->isEnabled());
        QVERIFY(!Control<QLineEdit>(dialog, "BackupFolder")->isEnabled());
    });
    main_->menuAction(&MainWindow::OrganizeCollection)->trigger();
    QVERIFY(looked);
}

void OrganizeInWindowTest::missingChoicesAreSaid() {
    open();
    test::WhenShown(main_.get(), QStringLiteral("Organize"), [&](QDialog* dialog) {
        const CloseAtEnd close{dialog};
        Control<QLineEdit>(dialog, "OutputFolder")->clear();
        Control<QPushButton>(dialog, "OrganizeButton")->click();
        Control<QLineEdit>(dialog, "OutputFolder")->setText(output_);
        // The output folder is filled in by now, so the second refusal can come only from cleaning
        // without a backup folder.
        Control<QCheckBox>(dialog, "Clean")->setChecked(true);
        Control<QPushButton>(dialog, "OrganizeButton")->click();
    });
    main_->menuAction(&MainWindow::OrganizeCollection)->trigger();
    QCOMPARE(prompter_.shown.size(), 2);
    QVERIFY(prompter_.shown[0].text.contains(QStringLiteral("output folder")));
    QVERIFY(prompter_.shown[1].text.contains(QStringLiteral("backup folder")));
    // Neither refused click has begun the set's folder.
    QVERIFY(!QFileInfo::exists(output_ + QStringLiteral("/Organize Test")));
}

// Escape while the set is written: the files begun are finished, no other is begun, and the
// table says which are which.
void OrganizeInWindowTest::cancelStopsTheRunAndKeepsWhatWasDone() {
    std::vector<test::SetGame> games;
    for (int i = 0; i < 3000; ++i) {
        // Gives each of the 3000 files its own content: the low byte of i fills it and the high
        // bits go into the first byte. File 300 starts with 1 and is filled with 44, while file 44
        // starts with 0 and is filled with 44.
        std::vector<std::uint8_t> bytes(2048, static_cast<std::uint8_t>(i));
        bytes[0] = static_cast<std::uint8_t>(i >> 8);
        const QString name = QStringLiteral("Game %1").arg(i);
        test::WriteFile(set_.folder + QStringLiteral("/many/%1.sfc").arg(i),
                        QByteArray(reinterpret_cast<const char*>(bytes.data()), 2048));
        games.push_back({name, {}, {{name + QStringLiteral(".sfc"), bytes}}});
    }
    // Replaces the DAT that init() made, before open() loads it. Its name, Many, is also the
    // folder looked for below the output folder.
    test::WriteFile(set_.dat, test::SetDatText(QStringLiteral("Many"), games));
    open();
    bool looked = false;
    test::WhenShown(main_.get(), QStringLiteral("Organize"), [&](QDialog* dialog) {
        looked = true;
        const CloseAtEnd close{dialog};
        Control<QLineEdit>(dialog, "OutputFolder")->setText(output_);
        Control<QPushButton>(dialog, "ShowPlan")->click();
        // Escape once the set's first files are in place, the run's progress up or not.
        QTimer cancelling;
        // The timer fires inside the event handling of the run that the click starts, and does
        // nothing until a first file exists. Stopping it before the key press keeps Escape to a
        // single one.
        connect(&cancelling, &QTimer::timeout, dialog, [&] {
            if (test::AllEntries(output_ + QStringLiteral("/Many")).isEmpty())
                return;
            cancelling.stop();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        cancelling.start(1);
        Control<QPushButton>(dialog, "OrganizeButton")->click();
        // A stopped timer proves that Escape was sent while the run was going. The next check
        // shows that it ended the run and left the organize dialog open.
        QVERIFY(!cancelling.isActive());
        QVERIFY(dialog->isVisible());
        auto* table = Control<QTableWidget>(dialog, "PlanTable");
        const QStringList actions = Column(table, 0);
        const QStringList destinations = Column(table, 2);
        QVERIFY(actions.contains(QStringLiteral("not done")));
        // Checks both directions for each row: a file marked copy is there, and one marked
        // otherwise is not.
        for (int row = 0; row < table->rowCount(); ++row)
            QCOMPARE(QFileInfo::exists(destinations[row]), actions[row] == QStringLiteral("copy"));
        QVERIFY(prompter_.shown.last().text.contains(QStringLiteral("not done")));
    });
    main_->menuAction(&MainWindow::OrganizeCollection)->trigger();
    QVERIFY(looked);
}

QTEST_MAIN(OrganizeInWindowTest)
#include "OrganizeInWindowTest.moc"
