// The list's sort over rows made in the test: the order of QSortFilterProxyModel's own
// comparison of the texts, whatever their case, accents or characters beyond the first plane;
// sizes as text; and rows that arrive during a load sorted once it ends.
#include "browser/RomListModel.h"
#include "browser/RomRowFilter.h"

#include <QAbstractItemModelTester>
#include <QSortFilterProxyModel>
#include <QTest>
#include <memory>
#include <vector>

using namespace cartolux;

namespace {

// Names and titles that differ only in case, fold to one letter, lie outside the first plane
// (U+10400 folds to U+10428) or sort apart as bytes and as folded text.
const QStringList kTexts = {"abc",
                            "ABC",
                            "Abd",
                            "\xC3\x89toile",
                            "\xC3\xA9toile",
                            "etoile",
                            "Stra\xC3\x9F"
                            "e",
                            "STRASSE",
                            "\xF0\x90\x90\x80x",
                            "\xF0\x90\x90\xA8y",
                            "\xEF\xBC\xA1",
                            "\xEF\xBD\x81",
                            "_under",
                            "~tilde",
                            "Zeta",
                            "zeta",
                            "",
                            " space",
                            "\xCE\xA3igma",
                            "\xCF\x83igma",
                            "\xC4\xB0stanbul",
                            "istanbul",
                            "16 Mbit",
                            "2 Mbit",
                            "4 Mbit",
                            "12 Mbit"};

RomListModel::Items ItemsNamed(const QStringList& names) {
    auto items = std::make_shared<std::vector<RomItem>>();
    for (const QString& name : names)
        items->push_back(LooseRomItem(name.toStdString()));
    return items;
}

// Row i is named kTexts[i], titled and sized with the texts from the end.
std::vector<RomListModel::Row> RowsOf(const QStringList& texts, std::size_t first,
                                      std::size_t end) {
    std::vector<RomListModel::Row> rows;
    for (std::size_t i = first; i < end; ++i) {
        const std::string other = texts.at(texts.size() - 1 - qsizetype(i)).toStdString();
        RomListCells cells;
        cells.fill("x");
        cells[CellIndex(RomListColumn::Name)] = other;
        cells[CellIndex(RomListColumn::Size)] = other;
        rows.push_back({i, cells});
    }
    return rows;
}

QList<int> SourceOrder(const QSortFilterProxyModel& sorted) {
    QList<int> order;
    for (int row = 0; row < sorted.rowCount(); ++row)
        order << sorted.mapToSource(sorted.index(row, 0)).row();
    return order;
}

} // namespace

class RomListSortTest final : public QObject {
    Q_OBJECT

private slots:
    void ordersAsTheTextsCompare_data();
    void ordersAsTheTextsCompare();
    void rowsOfALoadAreSortedWhenItEnds();
};

void RomListSortTest::ordersAsTheTextsCompare_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    for (const auto& [name, column] : {std::pair{"Win Name", int(RomListColumn::WinName)},
                                       {"Name", int(RomListColumn::Name)},
                                       {"Size", int(RomListColumn::Size)}}) {
        QTest::addRow("%s, ascending", name) << column << Qt::AscendingOrder;
        QTest::addRow("%s, descending", name) << column << Qt::DescendingOrder;
    }
}

// The reference is the proxy as it compares the texts themselves.
void RomListSortTest::ordersAsTheTextsCompare() {
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    RomListModel rows(nullptr);
    rows.setItems(ItemsNamed(kTexts));
    rows.append(RowsOf(kTexts, 0, std::size_t(kTexts.size())));
    RomRowFilter sorted(&rows, nullptr);
    const QAbstractItemModelTester checked(&sorted,
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSortFilterProxyModel reference;
    reference.setSourceModel(&rows);
    reference.setSortCaseSensitivity(Qt::CaseInsensitive);

    sorted.sort(column, order);
    reference.sort(column, order);
    QCOMPARE(SourceOrder(sorted), SourceOrder(reference));
    if (column == RomListColumn::Size) {
        QStringList sizes;
        for (int row = 0; row < sorted.rowCount(); ++row)
            if (const QString text = sorted.index(row, column).data().toString();
                text.endsWith(QStringLiteral("Mbit")))
                sizes << text;
        QCOMPARE(sizes, order == Qt::AscendingOrder
                            ? (QStringList{"12 Mbit", "16 Mbit", "2 Mbit", "4 Mbit"})
                            : (QStringList{"4 Mbit", "2 Mbit", "16 Mbit", "12 Mbit"}));
    }
}

// Each batch joins a sorted list at its end while the load runs, sorted in itself; the end of
// the load sorts them all, rows of equal texts in the list's order.
void RomListSortTest::rowsOfALoadAreSortedWhenItEnds() {
    const QStringList names = {"b", "A", "c", "a", "B"};
    RomListModel rows(nullptr);
    RomRowFilter sorted(&rows, nullptr);
    const QAbstractItemModelTester checked(&sorted,
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
    sorted.sort(RomListColumn::WinName, Qt::DescendingOrder);
    rows.clear();
    rows.setLoading(true);
    rows.setItems(ItemsNamed(names));
    rows.append(RowsOf(names, 0, 2));
    rows.append(RowsOf(names, 2, 5));
    QCOMPARE(SourceOrder(sorted), (QList<int>{0, 1, 2, 4, 3}));
    rows.setLoading(false);
    QCOMPARE(SourceOrder(sorted), (QList<int>{2, 0, 4, 1, 3}));
}

QTEST_MAIN(RomListSortTest)
#include "RomListSortTest.moc"
