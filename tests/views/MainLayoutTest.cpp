/*
 * Checks how the window size is turned into the list height, the list width and the tree height,
 * each of which may be left out. Each result is the window size less a fixed margin: 1450 for the
 * list height, 2655 for the list width and 1800 for the tree height.
 */
#include "views/MainLayout.h"

#include <QTest>

using cartolux::MainLayoutFor;

class MainLayoutTest final : public QObject {
    Q_OBJECT

private slots:
    void sizesFollowTheWindow_data();
    void sizesFollowTheWindow();
};

void MainLayoutTest::sizesFollowTheWindow_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("listHeight"); // -1: left as it was
    QTest::addColumn<int>("listWidth");
    QTest::addColumn<int>("treeHeight");

    QTest::newRow("design size") << 9390 << 6315 << 4865 << 6735 << 4515;
    QTest::newRow("larger") << 15000 << 10000 << 8550 << 12345 << 8200;
    QTest::newRow("smallest that fits") << 2655 << 1800 << 350 << 0 << 0;
    QTest::newRow("tree too short: only the tree stays") << 4000 << 1600 << 150 << 1345 << -1;
    // The sizes are decided in the order list height, list width, tree height, and the first that
    // would be negative stops the rest. Here 2000 - 2655 is negative, so the tree stays too,
    // although 6000 - 1800 would fit.
    QTest::newRow("too narrow: width and tree stay") << 2000 << 6000 << 4550 << -1 << -1;
    QTest::newRow("too low: nothing changes") << 9000 << 1000 << -1 << -1 << -1;
}

void MainLayoutTest::sizesFollowTheWindow() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, listHeight);
    QFETCH(int, listWidth);
    QFETCH(int, treeHeight);
    const auto layout = MainLayoutFor(width, height);
    QCOMPARE(layout.listHeight.value_or(-1), listHeight);
    QCOMPARE(layout.listWidth.value_or(-1), listWidth);
    QCOMPARE(layout.treeHeight.value_or(-1), treeHeight);
}

QTEST_GUILESS_MAIN(MainLayoutTest)
#include "MainLayoutTest.moc"
