// The summary of a verification run, as the window and cartolux-rom verify give it.
#include "verify/VerifySummary.h"

#include <QTest>
#include <cerrno>

using namespace cartolux;

namespace {

// Builds outcomes by hand, so no file is read, counts them with TallyOf and compares the sentence
// VerifySummaryText makes of the tally. A checked outcome is good when the computed sum equals the
// stored 0x1234 and bad when it is 0x4321. The null second argument of TallyOf goes with a count
// of 0 not in the DAT in every row.
VerifyOutcome Checked(bool good) {
    DumpCheck check;
    check.checksum = 0x1234;
    check.complement = 0xEDCB;
    check.digest.computed = good ? 0x1234 : 0x4321;
    return {"x.sfc", check, 0};
}

// The error number decides how it is counted: EIO makes the file unreadable, ECANCELED only leaves
// it out of the files checked.
VerifyOutcome Unread(int error) {
    return {"x.sfc", std::nullopt, error};
}

} // namespace

// Has to stand before the class, whose inline slots use the type as a column.
Q_DECLARE_METATYPE(std::vector<VerifyOutcome>)

class VerifySummaryTest final : public QObject {
    Q_OBJECT

private slots:
    void summary_data() {
        QTest::addColumn<std::vector<VerifyOutcome>>("outcomes");
        QTest::addColumn<QString>("text");
        QTest::newRow("all done") << std::vector{Checked(true), Checked(false), Unread(EIO)}
                                  << "3 files checked: 1 good, 1 bad checksum, 0 not in the DAT, "
                                     "1 unreadable";
        // A count of one takes the singular "file"; zero, as in the last row, takes the plural.
        QTest::newRow("one file") << std::vector{Checked(true)}
                                  << "1 file checked: 1 good, 0 bad checksum, 0 not in the DAT, "
                                     "0 unreadable";
        // The files a cancel left unread are no unreadable files.
        QTest::newRow("cancelled")
            << std::vector{Checked(true), Unread(ECANCELED), Unread(ECANCELED)}
            << "Cancelled, 1 of 3 files checked: 1 good, 0 bad checksum, 0 not in the DAT, 0 "
               "unreadable";
        QTest::newRow("nothing") << std::vector<VerifyOutcome>{}
                                 << "0 files checked: 0 good, 0 bad checksum, 0 not in the DAT, "
                                    "0 unreadable";
    }
    void summary() {
        QFETCH(std::vector<VerifyOutcome>, outcomes);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(VerifySummaryText(TallyOf(outcomes, nullptr))), text);
    }
};

QTEST_GUILESS_MAIN(VerifySummaryTest)
#include "VerifySummaryTest.moc"
