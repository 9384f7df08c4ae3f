// The locked grey boxes, the Properties name boxes and the header dump, in a light and in a
// dark theme: their text stands out from their background by at least 4.5 to 1.
#include "dialogs/DumpBox.h"
#include "dialogs/PropertiesDialog.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPalette>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>

using namespace cartolux;

namespace {

// The relative luminance of WCAG, from 0 for black to 1 for white: each sRGB channel is scaled to
// 0..1, made linear, then weighted, green the most.
double Luminance(QRgb rgb) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

double Contrast(QRgb a, QRgb b) {
    // The braces matter: with a list, minmax returns values, while its two-argument form would
    // return references to temporaries that are gone by the next line. Sorting makes the order of
    // a and b irrelevant. Black and white give 1.05 / 0.05 = 21, equal colours give 1.
    const auto [dark, light] = std::minmax({Luminance(a), Luminance(b)});
    return (light + 0.05) / (dark + 0.05);
}

// The contrast between the box's background, its most common colour, and the pixel of its
// text that stands out most from it.
double TextContrast(QWidget* box) {
    const QImage image = box->grab().toImage();
    QMap<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // This holds while the letters cover less of the box than its background does, so keep the
    // test text short for the box. The box needs at least one pixel, or there is no largest count
    // to read.
    const QRgb background =
        std::max_element(counts.keyValueBegin(), counts.keyValueEnd(),
                         [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    // 1 is the contrast of a colour with itself, so a box without visible text stays at 1 and
    // fails. Taking the best pixel passes over the blended edges of the letters, which are paler
    // than their strokes.
    double best = 1;
    for (auto it = counts.keyBegin(); it != counts.keyEnd(); ++it)
        best = std::max(best, Contrast(*it, background));
    return best;
}

// setColor without a colour group sets the role for active, inactive and disabled widgets alike.
QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    return dark;
}

using BoxMaker = std::function<QWidget*(QWidget* parent)>;

} // namespace

// Lets a QVariant hold the function, which the test table needs. The macro specialises a Qt
// template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(BoxMaker)

class FaceColourTest final : public QObject {
    Q_OBJECT

private slots:
    void textStandsOut_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<BoxMaker>("make");
        // The maker returns the line edit, but the dialog around it belongs to the parent and is
        // freed with it.
        const BoxMaker nameBox = [](QWidget* parent) -> QWidget* {
            auto* dialog = new PropertiesDialog(parent);
            auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("FNametxt"));
            box->setText(QStringLiteral("WWWWWWWW.SMC"));
            return box;
        };
        // Its text area alone, without the scroll bar.
        const BoxMaker dump = [](QWidget* parent) -> QWidget* {
            auto* box = new DumpBox(parent);
            box->resize(200, 80);
            box->setText(QString(64, QLatin1Char('W')));
            return box->viewport();
        };
        QTest::newRow("name box, light theme") << false << nameBox;
        QTest::newRow("name box, dark theme") << true << nameBox;
        QTest::newRow("header dump, light theme") << false << dump;
        QTest::newRow("header dump, dark theme") << true << dump;
    }
    void textStandsOut() {
        QFETCH(bool, dark);
        QFETCH(BoxMaker, make);
        const QPalette previous = QApplication::palette();
        // Set before the box is made, so that colours a widget picks in its constructor come from
        // this theme too.
        QApplication::setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
        QWidget window;
        QWidget* box = make(&window);
        // A dialog is a window of its own even with a parent, so for the name box this shows the
        // dialog, and for the dump the plain window.
        box->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(box->window()));
        const double contrast = TextContrast(box);
        // Put back before the check, because a failing QVERIFY2 returns at once and the rows that
        // follow would inherit the palette.
        QApplication::setPalette(previous);
        QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
    }
};

QTEST_MAIN(FaceColourTest)
#include "FaceColourTest.moc"
