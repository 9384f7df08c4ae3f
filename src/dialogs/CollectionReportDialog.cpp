/*
 * Shows a collection report in a modal dialog: counts, a completeness bar per DAT, and a table
 * narrowed by two filters. The constructor builds the widgets once; show() stores the report,
 * fills them and blocks until the dialog closes. The table holds only texts and, in each cell, the
 * index of its report line, so that sorting and filtering never touch the report itself.
 * Activating a row closes the dialog and passes on the line's file, while both save buttons work
 * from the whole stored report.
 */
#include "dialogs/CollectionReportDialog.h"

#include "common/SummaryText.h"
#include "common/WholeFile.h"
#include "verify/CollectionReportText.h"
#include "verify/FixDat.h"
#include "views/CollectionRows.h"
#include "views/DatCompleteness.h"
#include "widgets/ComboBoxName.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

namespace cartolux {

namespace {

// The order of the status filter's entries after "All": entry i + 1 stands for kStatuses[i], which
// fillTable() relies on.
constexpr CollectionStatus kStatuses[] = {CollectionStatus::Have, CollectionStatus::Missing,
                                          CollectionStatus::NoDump, CollectionStatus::Duplicate,
                                          CollectionStatus::Unknown};

// These index the cells of a CollectionRow as well as the table, so their order must match both
// that row and the header labels. Columns is their count, and File must stay last to be the
// stretched column.
enum Column { Status = 0, Dat, Game, Rom, File, Columns };

// Where each row's report line is kept, as sorting moves the rows.
constexpr int kLineRole = Qt::UserRole;

// The DATs whose completeness shows without scrolling.
constexpr int kCompletenessShown = 4;

// A column fitted to its contents grows no wider than this many average characters.
constexpr int kWidestColumn = 40;

// The buddy link makes the caption's & shortcut move the focus to the field.
QLabel* CaptionFor(QWidget* field, const QString& text, QWidget* parent) {
    auto* caption = new QLabel(text, parent);
    caption->setBuddy(field);
    return caption;
}

} // namespace

// Leaves the filters and the table empty; nothing here needs a report, which show() brings.
CollectionReportDialog::CollectionReportDialog(QWidget* parent, Prompter& prompter)
    : QDialog(parent)
    , prompter_(prompter) {
    setObjectName(QStringLiteral("CollectionReport"));
    setWindowTitle(QStringLiteral("Collection report"));
    setModal(true);
    resize(860, 540);

    Counts = new QLabel(this);
    Counts->setObjectName(QStringLiteral("Counts"));
    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    auto* completeness = new QWidget;
    Completeness = new QGridLayout(completeness);
    Completeness->setContentsMargins(0, 0, 0, 0);
    Completeness->setColumnStretch(1, 1);
    CompletenessArea = new QScrollArea(this);
    CompletenessArea->setObjectName(QStringLiteral("CompletenessArea"));
    CompletenessArea->setWidget(completeness);
    CompletenessArea->setWidgetResizable(true);
    CompletenessArea->setFrameShape(QFrame::NoFrame);
    CompletenessArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    StatusFilter = new QComboBox(this);
    StatusFilter->setObjectName(QStringLiteral("StatusFilter"));
    HearComboBoxByName(StatusFilter);
    DatFilter = new QComboBox(this);
    DatFilter->setObjectName(QStringLiteral("DatFilter"));
    HearComboBoxByName(DatFilter);
    Table = new QTableWidget(0, Columns, this);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setAccessibleName(QStringLiteral("Report"));
    Table->setHorizontalHeaderLabels({QStringLiteral("Status"), QStringLiteral("DAT"),
                                      QStringLiteral("Game"), QStringLiteral("ROM"),
                                      QStringLiteral("File")});
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setWordWrap(false);
    // A name cut short keeps its tags, "(Japan) (Rev 2)", and a path its file.
    Table->setTextElideMode(Qt::ElideMiddle);
    Table->verticalHeader()->hide();
    // Rows of one line, as in the main list.
    Table->verticalHeader()->setMinimumSectionSize(0);
    Table->verticalHeader()->setDefaultSectionSize(fontMetrics().lineSpacing() + 6);
    Table->horizontalHeader()->setStretchLastSection(true);
    // The report's own order until a header is clicked.
    Table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on sorts at once by the header's indicator, so the indicator had to be
    // cleared first.
    Table->setSortingEnabled(true);
    SaveCsv = new QPushButton(QStringLiteral("Save as &CSV..."), this);
    SaveCsv->setObjectName(QStringLiteral("SaveCsv"));
    SaveFixdat = new QPushButton(QStringLiteral("Save &fixdat..."), this);
    SaveFixdat->setObjectName(QStringLiteral("SaveFixdat"));
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);

    auto* filters = new QHBoxLayout;
    filters->addWidget(CaptionFor(StatusFilter, QStringLiteral("&Status:"), this));
    filters->addWidget(StatusFilter);
    filters->addWidget(CaptionFor(DatFilter, QStringLiteral("&DAT:"), this));
    filters->addWidget(DatFilter, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SaveCsv);
    buttons->addWidget(SaveFixdat);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Counts);
    layout->addWidget(CompletenessArea);
    layout->addLayout(filters);
    layout->addWidget(Table, 1);
    layout->addLayout(buttons);

    // This signal also fires when code changes the index, which is why fillFilters() blocks it.
    connect(StatusFilter, &QComboBox::currentIndexChanged, this,
            &CollectionReportDialog::fillTable);
    connect(DatFilter, &QComboBox::currentIndexChanged, this, &CollectionReportDialog::fillTable);
    connect(Table, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { Table_Activated(index.row()); });
    connect(SaveCsv, &QPushButton::clicked, this, &CollectionReportDialog::SaveCsv_Click);
    connect(SaveFixdat, &QPushButton::clicked, this, &CollectionReportDialog::SaveFixdat_Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
}

// `dats` is kept by pointer, not copied, so it must live until exec() returns. The order of the
// fills matters: the DAT names come before the bars and filters that use them, the filters before
// the table that reads them, and the table before the columns are fitted to its texts.
void CollectionReportDialog::show(const DatIndex& dats, CollectionReport report,
                                  const std::string& folder) {
    dats_ = &dats;
    report_ = std::move(report);
    folder_ = folder;
    Table->horizontalHeaderItem(File)->setToolTip(QStringLiteral("Below ") + PathText(folder));
    datNames_.clear();
    for (const DatFile& dat : dats_->dats())
        datNames_ << Utf8Text(dat.name());
    Counts->setText(Utf8Text(CollectionCountsText(report_.counts)));
    Table->setAccessibleDescription(Counts->text());
    fillCompleteness();
    fillFilters();
    fillTable();
    fitColumns();
    exec();
}

// Each show starts from "All" in both filters, as the first item added to an empty combo box
// becomes the current one. Signals are blocked meanwhile, or clearing and refilling would run
// fillTable() on half-filled filters. DAT entry i + 1 stands for DAT i.
void CollectionReportDialog::fillFilters() {
    const QSignalBlocker statusQuiet(StatusFilter);
    const QSignalBlocker datQuiet(DatFilter);
    StatusFilter->clear();
    StatusFilter->addItem(QStringLiteral("All"));
    for (const CollectionStatus status : kStatuses)
        StatusFilter->addItem(Utf8Text(CollectionStatusName(status)));
    DatFilter->clear();
    DatFilter->addItem(QStringLiteral("All"));
    DatFilter->addItems(datNames_);
}

// One line per DAT: its name, a bar of its complete games and their count.
void CollectionReportDialog::fillCompleteness() {
    // The rows of an earlier show go first. A layout item does not own its widget, so both are
    // deleted.
    while (QLayoutItem* item = Completeness->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<DatCompleteness> all = CompletenessOf(report_, datNames_.size());
    QWidget* area = CompletenessArea->widget();
    for (std::size_t dat = 0; dat < all.size(); ++dat) {
        const int row = static_cast<int>(dat);
        const QString text = Utf8Text(CompletenessText(all[dat]));
        // Made in the order they are read: name, bar, count.
        auto* name = new QLabel(datNames_[row], area);
        auto* bar = new QProgressBar(area);
        bar->setObjectName(QStringLiteral("Completeness%1").arg(row + 1));
        bar->setRange(0, 100);
        bar->setValue(CompletePercent(all[dat]));
        // The count stands beside the bar, and the accessible description carries it for screen
        // readers.
        bar->setTextVisible(false);
        bar->setAccessibleName(datNames_[row]);
        bar->setAccessibleDescription(text);
        auto* count = new QLabel(text, area);
        count->setObjectName(QStringLiteral("CompletenessText%1").arg(row + 1));
        Completeness->addWidget(name, row, 0);
        Completeness->addWidget(bar, row, 1);
        Completeness->addWidget(count, row, 2);
    }
    // A few DATs show whole; more scroll in the same room.
    const int rows = std::max(1, static_cast<int>(all.size()));
    // The height is cut in proportion: ten DATs with a hint of 200 pixels get 200 * 4 / 10 = 80,
    // while three get their full height. Counting at least one row avoids a division by zero when
    // there are no DATs and the area is hidden.
    const int shown = std::min(rows, kCompletenessShown);
    CompletenessArea->setFixedHeight(area->sizeHint().height() * shown / rows);
    CompletenessArea->setVisible(!all.empty());
}

void CollectionReportDialog::fillTable() {
    CollectionFilter filter;
    // Index 0 is "All" and leaves the filter unset; index 2, for one, picks kStatuses[1], Missing.
    if (StatusFilter->currentIndex() > 0)
        filter.status = kStatuses[StatusFilter->currentIndex() - 1];
    if (DatFilter->currentIndex() > 0)
        filter.dat = static_cast<std::size_t>(DatFilter->currentIndex() - 1);
    const std::vector<std::size_t> shown = FilteredLines(report_, filter);
    // Sorted once when filled, not at every cell.
    Table->setSortingEnabled(false);
    // Dropping to zero rows deletes the old items. Sorting has to be off by now, or a row could
    // move as soon as its sorted cell is set and its remaining cells would land in another row.
    Table->setRowCount(0);
    Table->setRowCount(static_cast<int>(shown.size()));
    for (std::size_t row = 0; row < shown.size(); ++row) {
        const CollectionRow cells = CollectionRowOf(*dats_, report_.lines[shown[row]]);
        for (std::size_t column = 0; column < cells.size(); ++column) {
            // The file column holds a path, which need not be UTF-8.
            const QString text = column == File ? PathText(PathBelow(folder_, cells[column]))
                                                : Utf8Text(cells[column]);
            auto* item = new QTableWidgetItem(text);
            // The index into report_.lines, not into `shown`, so it still holds after a sort or a
            // change of filter.
            item->setData(kLineRole, static_cast<qulonglong>(shown[row]));
            Table->setItem(static_cast<int>(row), static_cast<int>(column), item);
        }
    }
    // Sorts by the header's current indicator, so an order the user chose outlives a change of
    // filter.
    Table->setSortingEnabled(true);
}

// Each column as wide as its texts, so names stay on one line, up to a width that leaves room
// for the others; the file column takes the rest.
void CollectionReportDialog::fitColumns() {
    Table->resizeColumnsToContents();
    // With an average of 7 pixels the limit is 280: a column of 500 shrinks to it, one of 90 stays
    // as it is.
    const int widest = fontMetrics().averageCharWidth() * kWidestColumn;
    for (int column = Status; column < File; ++column)
        Table->setColumnWidth(column, std::min(Table->columnWidth(column), widest));
}

// The row is the one on screen, which sorting may have moved, so the line is found through the
// index stored in its item. A line without a file does nothing and leaves the dialog open.
void CollectionReportDialog::Table_Activated(int row) {
    const QTableWidgetItem* item = Table->item(row, Status);
    if (!item)
        return;
    const CollectionLine& line = report_.lines[item->data(kLineRole).toULongLong()];
    if (line.path.empty())
        return;
    // Closing comes first, so the modal dialog is already hidden when the signal goes out; exec()
    // in show() returns only after this handler is done.
    accept();
    emit fileChosen(line.path);
}

// The whole report, whatever the filters show; the save dialog asks before it replaces a file.
void CollectionReportDialog::SaveCsv_Click() {
    const std::optional<QString> chosen = prompter_.saveFile(
        QStringLiteral("Collection.csv"), QStringLiteral("CSV files|*.csv|All Files|*.*"));
    if (!chosen)
        return;
    // A result other than 0 is the error number that showError() puts into words; the dialog stays
    // open either way.
    if (const int error = ReplaceWholeFile(PathBytes(*chosen), CollectionReportCsv(*dats_, report_),
                                           NewFileAccess::UserDefault))
        return showError(*chosen, error);
    const std::size_t lines = report_.lines.size();
    showSaved(QStringLiteral("The whole report (%1 %2)")
                  .arg(Utf8Text(CountText(lines)),
                       lines == 1 ? QStringLiteral("line") : QStringLiteral("lines")),
              *chosen, QStringLiteral("Save as CSV"));
}

// A fixdat never replaces a file, as on the command line: the dialog does not offer it.
void CollectionReportDialog::SaveFixdat_Click() {
    const std::optional<QString> chosen = prompter_.saveNewFile(
        QStringLiteral("fixdat.dat"), QStringLiteral("DAT files|*.dat;*.xml|All Files|*.*"));
    if (!chosen)
        return;
    // Taken from the whole report, so the filters do not narrow the fixdat.
    const std::vector<DatEntry> missing = MissingEntries(report_);
    if (const int error = CreateWholeFile(PathBytes(*chosen), FixDatText(*dats_, missing)))
        return showError(*chosen, error);
    showSaved(QStringLiteral("The fixdat of %1 missing %2")
                  .arg(Utf8Text(CountText(missing.size())),
                       missing.size() == 1 ? QStringLiteral("entry") : QStringLiteral("entries")),
              *chosen, QStringLiteral("Save fixdat"));
}

// The path is joined on with + rather than put in through arg(), so a "%1" in a file's name stays
// as it is.
void CollectionReportDialog::showSaved(const QString& what, const QString& file,
                                       const QString& title) {
    prompter_.message(what + QStringLiteral(" was saved in '") + file + QStringLiteral("'."), title,
                      MessageStyle::Information);
}

// `error` is an errno value; strerror() words it in the locale's encoding, hence fromLocal8Bit()
// and not a UTF-8 conversion.
void CollectionReportDialog::showError(const QString& file, int error) {
    prompter_.message(QStringLiteral("Could not save '") + file + QStringLiteral("': ") +
                          QString::fromLocal8Bit(std::strerror(error)),
                      QStringLiteral("Error"), MessageStyle::Critical);
}

} // namespace cartolux
