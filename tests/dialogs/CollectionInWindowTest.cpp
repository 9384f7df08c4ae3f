// Tools > Collection report... and Tools > Rename to DAT names... in the window, over the
// generated set and its DAT: the table, its counts and filters, the CSV and the fixdat saved
// through the prompter, the rename plan and the list read again with the new names.
#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "shell/MainWindow.h"
#include "support/CollectionSet.h"
#include "support/Files.h"
#include "support/RomListLoad.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace cartolux;

namespace {

// Runs `look` on the dialog named `name` once it is up, however long a run before it takes.
void WhenShown(QWidget* owner, const QString& name, std::function<void(QDialog*)> look) {
    auto* poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, owner, [owner, name, poll, look = std::move(look)] {
        auto* dialog = owner->findChild<QDialog*>(name);
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        look(dialog);
    });
    poll->start(10);
}

QStringList Column(const QTableWidget* table, int column) {
    QStringList cells;
    for (int row = 0; row < table->rowCount(); ++row)
        cells << table->item(row, column)->text();
    return cells;
}

} // namespace

class CollectionInWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void reportTableFiltersAndSaves();
    void renamePlanThenRename();
    void withoutDatFilesItSaysWhere();

private:
    void open(bool withDat = true) {
        const QString settings = sandbox_->settingsFile();
        QDir().mkpath(QFileInfo(settings).path());
        test::WriteFile(settings,
                        "[General]\nPath=/bin/sh\nCommand=\nRom=" + QFile::encodeName(set_.folder) +
                            (withDat ? "\nDat=" + QFile::encodeName(dat_) : "") + "\n");
        sandbox_->enter(set_.folder);
        main_ = std::make_unique<MainWindow>(prompter_);
        main_->Form1_Load();
        QVERIFY(test::WaitForRomList(*main_));
    }

    std::unique_ptr<test::Sandbox> sandbox_;
    test::CollectionSet set_;
    QString dat_;
    test::ScriptedPrompter prompter_;
    std::unique_ptr<MainWindow> main_;
};

void CollectionInWindowTest::init() {
    sandbox_ = std::make_unique<test::Sandbox>();
    set_ = test::MakeCollectionSet(sandbox_->folder(QStringLiteral("roms")));
    dat_ = sandbox_->folder(QStringLiteral("dats")) + QStringLiteral("/set.dat");
    test::WriteFile(dat_, test::DatText(test::DatForm::ClrMamePro, set_.datName, set_.entries));
    prompter_ = {};
}

void CollectionInWindowTest::cleanup() {
    main_.reset();
    sandbox_.reset();
}

void CollectionInWindowTest::reportTableFiltersAndSaves() {
    open();
    const QString csv = sandbox_->folder(QStringLiteral("out")) + QStringLiteral("/report.csv");
    const QString fixdat = sandbox_->folder(QStringLiteral("out")) + QStringLiteral("/fix.dat");
    prompter_.fileAnswers = {csv, fixdat, fixdat};
    bool looked = false;
    WhenShown(main_.get(), QStringLiteral("CollectionReport"), [&](QDialog* dialog) {
        looked = true;
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("Table"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("Counts"))->text(),
                 QStringLiteral("have 7, missing 3, duplicate 1, unknown 3"));
        QCOMPARE(table->rowCount(), int(set_.report.size()));
        QStringList statuses;
        for (const test::ExpectedLine& line : set_.report)
            statuses << line.status;
        QCOMPARE(Column(table, 0), statuses);
        QCOMPARE(table->item(2, 2)->text(), QStringLiteral("Gamma (Japan) [baddump]"));

        auto* status = dialog->findChild<QComboBox*>(QStringLiteral("StatusFilter"));
        status->setCurrentIndex(status->findText(QStringLiteral("missing")));
        QCOMPARE(Column(table, 2),
                 (QStringList{"Epsilon (USA)", "Iota (USA)", "Lambda (USA) [nodump]"}));
        status->setCurrentIndex(status->findText(QStringLiteral("unknown")));
        QCOMPARE(table->rowCount(), 3);
        // An unknown file is of no DAT.
        auto* dat = dialog->findChild<QComboBox*>(QStringLiteral("DatFilter"));
        dat->setCurrentIndex(dat->findText(set_.datName));
        QCOMPARE(table->rowCount(), 0);
        status->setCurrentIndex(0);
        QCOMPARE(table->rowCount(), int(set_.report.size()) - 3);

        // The whole report, whatever is shown; then the fixdat, which is not written twice.
        dialog->findChild<QPushButton*>(QStringLiteral("SaveCsv"))->click();
        const QList<QByteArray> rows = test::Contents(csv).split('\n');
        QCOMPARE(rows.front(), QByteArray("status,dat,game,rom,path\r"));
        QCOMPARE(rows.size(), qsizetype(set_.report.size()) + 2); // and the last line's end
        dialog->findChild<QPushButton*>(QStringLiteral("SaveFixdat"))->click();
        const QByteArray written = test::Contents(fixdat);
        QVERIFY(written.contains("<name>Collection Test (fixdat)</name>"));
        QVERIFY(prompter_.shown.isEmpty());
        dialog->findChild<QPushButton*>(QStringLiteral("SaveFixdat"))->click();
        QCOMPARE(prompter_.shown.size(), 1);
        QVERIFY(prompter_.shown[0].text.contains(QStringLiteral("File exists")));
        QCOMPARE(test::Contents(fixdat), written);
        dialog->findChild<QPushButton*>(QStringLiteral("CloseButton"))->click();
    });
    main_->menuAction(&MainWindow::ShowCollectionReport)->trigger();
    QVERIFY(looked);
    QCOMPARE(prompter_.saveAsked.size(), 3);
}

// The plan names each file's companions; after the rename the list shows the new names, the
// saves went along, and what Verify showed of each row is still shown.
void CollectionInWindowTest::renamePlanThenRename() {
    test::WriteFile(set_.folder + QStringLiteral("/beta.srm"), "save");
    test::WriteFile(set_.folder + QStringLiteral("/beta.st1"), "state");
    open();
    test::WindowDriver(*main_).details()->clearSelection(); // every row
    RomListModel* rows = test::WindowDriver(*main_).list()->rows();
    const RomListModel::VerifyCells verified{"good", "12345678", "Beta (Europe)"};
    rows->setVerification({{"beta.smc", verified}, {"eta.sfc", verified}});
    QStringList planned;
    WhenShown(main_.get(), QStringLiteral("DatRename"), [&](QDialog* dialog) {
        auto* plan = dialog->findChild<QTableWidget*>(QStringLiteral("Plan"));
        for (int row = 0; row < plan->rowCount(); ++row) {
            if (plan->item(row, 3)->text().isEmpty())
                planned << plan->item(row, 0)->text() + QStringLiteral(" -> ") +
                               plan->item(row, 1)->text();
        }
        const int eta = Column(plan, 0).indexOf(QStringLiteral("eta.sfc"));
        QCOMPARE(plan->item(eta, 1)->text(), QStringLiteral("Eta (USA).sfc"));
        QCOMPARE(plan->item(eta, 3)->text(), QStringLiteral("the name is taken"));
        const int beta = Column(plan, 0).indexOf(QStringLiteral("beta.smc"));
        QCOMPARE(plan->item(beta, 2)->text(), QStringLiteral("beta.srm, beta.st1"));
        dialog->findChild<QPushButton*>(QStringLiteral("RenameButton"))->click();
    });
    main_->menuAction(&MainWindow::RenameToDatNames)->trigger();
    QCOMPARE(planned, set_.renamed);
    QVERIFY(test::WaitForRomList(*main_));
    QStringList names;
    for (int row = 0; row < rows->rowCount(); ++row)
        names << QString::fromStdString(rows->item(row).fileName);
    for (const QString& renamed : set_.renamed) {
        QVERIFY2(names.contains(renamed.split(QStringLiteral(" -> "))[1]), qPrintable(renamed));
        QVERIFY(!names.contains(renamed.split(QStringLiteral(" -> "))[0]));
    }
    QVERIFY(QFileInfo::exists(set_.folder + QStringLiteral("/Beta (Europe).srm")));
    QVERIFY(QFileInfo::exists(set_.folder + QStringLiteral("/Beta (Europe).st1")));
    QCOMPARE(
        rows->verification(static_cast<int>(names.indexOf(QStringLiteral("Beta (Europe).smc")))),
        std::optional(verified));
    QCOMPARE(rows->verification(static_cast<int>(names.indexOf(QStringLiteral("eta.sfc")))),
             std::optional(verified));
    QVERIFY(prompter_.shown.isEmpty());
}

void CollectionInWindowTest::withoutDatFilesItSaysWhere() {
    open(false);
    main_->menuAction(&MainWindow::ShowCollectionReport)->trigger();
    main_->menuAction(&MainWindow::RenameToDatNames)->trigger();
    QCOMPARE(prompter_.shown.size(), 2);
    QVERIFY(prompter_.shown[0].text.contains(QStringLiteral("Tools > DAT files")));
    QVERIFY(!main_->findChild<QDialog*>(QStringLiteral("CollectionReport")));
}

QTEST_MAIN(CollectionInWindowTest)
#include "CollectionInWindowTest.moc"
