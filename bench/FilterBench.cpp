// The list's filter on 100,000 rows: each keystroke's filtering against putting the same rows
// into the list unfiltered, measured in turn in the same run. --sorted keeps the list sorted.
#include "Measure.h"
#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "library/RomItem.h"

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>

using namespace cartolux;

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 5;
const QString kTyped = QStringLiteral("mario 3");

RomListModel::Items Items() {
    auto items = std::make_shared<std::vector<RomItem>>();
    items->reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        items->push_back(LooseRomItem("Game " + std::to_string(i) + " (USA).sfc"));
    return items;
}

std::vector<RomListModel::Row> Rows() {
    std::vector<RomListModel::Row> rows;
    rows.reserve(kRows);
    for (std::size_t i = 0; i < kRows; ++i) {
        RomListModel::Row row{i, {}};
        row.cells[0] = (i % 97 == 0 ? "SUPER MARIO " : "SOME TITLE ") + std::to_string(i % 10);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RomListView view(nullptr);
    view.resize(800, 600);
    view.show();
    // As a list sorted by its name column stays, so each change of the filter sorts too.
    const bool sorted = argc > 1 && std::string(argv[1]) == "--sorted";
    if (sorted)
        view.sortBy(0, Qt::AscendingOrder);
    bench::Samples load;
    bench::Samples keystroke;
    for (int round = 0; round < kRounds; ++round) {
        view.setFilter(QString(), 0);
        view.rows()->clear();
        view.rows()->setItems(Items());
        std::vector<RomListModel::Row> rows = Rows();
        load.time([&] {
            view.rows()->append(std::move(rows));
            QApplication::processEvents();
        });
        // Each keystroke as typed, then each taken back.
        for (qsizetype length = 1; length <= kTyped.size(); ++length)
            keystroke.time([&] {
                view.setFilter(kTyped.left(length), 0);
                QApplication::processEvents();
            });
    }
    std::printf("sorted: %s\nrows: %d\nunfiltered load: %.1f ms\nfiltering per keystroke: %.1f ms\n"
                "ratio keystroke/load: %.2f\nshown after \"%s\": %s\n",
                sorted ? "yes" : "no", kRows, load.median(), keystroke.median(),
                keystroke.median() / load.median(), qPrintable(kTyped),
                qPrintable(view.filterCount()));
    return 0;
}
