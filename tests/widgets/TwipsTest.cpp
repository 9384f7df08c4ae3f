/*
 * Checks, from tables of worked values, where a centred window starts and how twips and pixels
 * convert into each other.
 */
#include "widgets/Twips.h"

#include <QTest>

using namespace cartolux;

class TwipsTest final : public QObject {
    Q_OBJECT

private slots:
    void centredStart_data();
    void centredStart();
    void pixelsAndTwips_data();
    void pixelsAndTwips();
};

void TwipsTest::centredStart_data() {
    QTest::addColumn<double>("screen");
    QTest::addColumn<double>("window");
    QTest::addColumn<int>("start");

    // 1280 pixels of 15 twips are 19200, and (19200 - 9390) / 2 = 4905.
    QTest::newRow("main window on 1280 pixels") << 19200.0 << 9390.0 << 4905;
    QTest::newRow("odd difference halves down") << 1001.0 << 0.0 << 500;
    QTest::newRow("half rounds to even, down") << 1000.5 << 0.0 << 500;
    // 1001.5 rounds to 1002, half of which is 501; cut to 1001 it would give 500.
    QTest::newRow("half rounds to even, up") << 1001.5 << 0.0 << 501;
    // The difference is -865 and its half -432.5, so rounding down to -433 would fail.
    QTest::newRow("window larger than the screen") << 5000.0 << 5865.0 << -432;
}

void TwipsTest::centredStart() {
    QFETCH(double, screen);
    QFETCH(double, window);
    QFETCH(int, start);
    QCOMPARE(CentredStart(screen, window), start);
}

void TwipsTest::pixelsAndTwips_data() {
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");

    QTest::newRow("96 DPI, 15 twips a pixel") << 96.0 << 9390 << 626;
    // 1450 / 15 is 96.67, hence 97.
    QTest::newRow("96 DPI, rounded") << 96.0 << 1450 << 97;
    QTest::newRow("144 DPI") << 144.0 << 1440 << 144;
}

void TwipsTest::pixelsAndTwips() {
    QFETCH(double, dpi);
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(TwipsToPixels(twips, dpi), pixels);
    // The way back may miss by up to one pixel's worth of twips: 97 pixels are 1455 twips, 5 away
    // from 1450 and within the 15 allowed.
    QVERIFY(std::abs(PixelsToTwips(pixels, dpi) - twips) <= 1440 / dpi);
}

QTEST_GUILESS_MAIN(TwipsTest)
#include "TwipsTest.moc"
