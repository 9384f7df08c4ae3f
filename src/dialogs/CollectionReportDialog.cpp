#include "dialogs/CollectionReportDialog.h"

#include "common/WholeFile.h"
#include "verify/CollectionReportText.h"
#include "verify/FixDat.h"
#include "views/CollectionRows.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstring>

namespace cartolux {

namespace {

constexpr CollectionStatus kStatuses[] = {CollectionStatus::Have, CollectionStatus::Missing,
                                          CollectionStatus::NoDump, CollectionStatus::Duplicate,
                                          CollectionStatus::Unknown};

} // namespace

CollectionReportDialog::CollectionReportDialog(QWidget* parent, Prompter& prompter)
    : QDialog(parent)
    , prompter_(prompter) {
    setObjectName(QStringLiteral("CollectionReport"));
    setWindowTitle(QStringLiteral("Collection report"));
    setModal(true);
    resize(760, 480);

    Counts = new QLabel(this);
    Counts->setObjectName(QStringLiteral("Counts"));
    StatusFilter = new QComboBox(this);
    StatusFilter->setObjectName(QStringLiteral("StatusFilter"));
    DatFilter = new QComboBox(this);
    DatFilter->setObjectName(QStringLiteral("DatFilter"));
    Table = new QTableWidget(0, 5, this);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setHorizontalHeaderLabels({QStringLiteral("Status"), QStringLiteral("DAT"),
                                      QStringLiteral("Game"), QStringLiteral("ROM"),
                                      QStringLiteral("File")});
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->verticalHeader()->hide();
    Table->horizontalHeader()->setStretchLastSection(true);
    SaveCsv = new QPushButton(QStringLiteral("Save as &CSV..."), this);
    SaveCsv->setObjectName(QStringLiteral("SaveCsv"));
    SaveFixdat = new QPushButton(QStringLiteral("Save &fixdat..."), this);
    SaveFixdat->setObjectName(QStringLiteral("SaveFixdat"));
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Status:"), this));
    filters->addWidget(StatusFilter);
    filters->addWidget(new QLabel(QStringLiteral("DAT:"), this));
    filters->addWidget(DatFilter, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SaveCsv);
    buttons->addWidget(SaveFixdat);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Counts);
    layout->addLayout(filters);
    layout->addWidget(Table, 1);
    layout->addLayout(buttons);

    connect(StatusFilter, &QComboBox::currentIndexChanged, this,
            &CollectionReportDialog::fillTable);
    connect(DatFilter, &QComboBox::currentIndexChanged, this, &CollectionReportDialog::fillTable);
    connect(SaveCsv, &QPushButton::clicked, this, &CollectionReportDialog::SaveCsv_Click);
    connect(SaveFixdat, &QPushButton::clicked, this, &CollectionReportDialog::SaveFixdat_Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
}

void CollectionReportDialog::show(const DatIndex& dats, CollectionReport report) {
    dats_ = &dats;
    report_ = std::move(report);
    Counts->setText(Utf8Text(CollectionCountsText(report_.counts)));
    fillFilters();
    fillTable();
    exec();
}

void CollectionReportDialog::fillFilters() {
    const QSignalBlocker statusQuiet(StatusFilter);
    const QSignalBlocker datQuiet(DatFilter);
    StatusFilter->clear();
    StatusFilter->addItem(QStringLiteral("All"));
    for (const CollectionStatus status : kStatuses)
        StatusFilter->addItem(Utf8Text(CollectionStatusName(status)));
    DatFilter->clear();
    DatFilter->addItem(QStringLiteral("All"));
    for (const DatFile& dat : dats_->dats())
        DatFilter->addItem(Utf8Text(dat.name()));
}

void CollectionReportDialog::fillTable() {
    CollectionFilter filter;
    if (StatusFilter->currentIndex() > 0)
        filter.status = kStatuses[StatusFilter->currentIndex() - 1];
    if (DatFilter->currentIndex() > 0)
        filter.dat = static_cast<std::size_t>(DatFilter->currentIndex() - 1);
    const std::vector<std::size_t> shown = FilteredLines(report_, filter);
    Table->setRowCount(0);
    Table->setRowCount(static_cast<int>(shown.size()));
    for (std::size_t row = 0; row < shown.size(); ++row) {
        const CollectionRow cells = CollectionRowOf(*dats_, report_.lines[shown[row]]);
        for (std::size_t column = 0; column < cells.size(); ++column) {
            // The file column holds a path, which need not be UTF-8.
            const QString text = column == 4 ? PathText(cells[column]) : Utf8Text(cells[column]);
            Table->setItem(static_cast<int>(row), static_cast<int>(column),
                           new QTableWidgetItem(text));
        }
    }
}

int CollectionReportDialog::rowsShown() const {
    return Table->rowCount();
}

QString CollectionReportDialog::counts() const {
    return Counts->text();
}

// The whole report, whatever the filters show; the save dialog asks before it replaces a file.
void CollectionReportDialog::SaveCsv_Click() {
    const std::optional<QString> chosen = prompter_.saveFile(
        QStringLiteral("Collection.csv"), QStringLiteral("CSV|*.csv|All Files|*.*"));
    if (!chosen)
        return;
    if (const int error = ReplaceWholeFile(PathBytes(*chosen), CollectionReportCsv(*dats_, report_),
                                           NewFileAccess::UserDefault))
        showError(*chosen, error);
}

// A fixdat never replaces a file, as on the command line.
void CollectionReportDialog::SaveFixdat_Click() {
    const std::optional<QString> chosen = prompter_.saveFile(
        QStringLiteral("fixdat.dat"), QStringLiteral("DAT|*.dat;*.xml|All Files|*.*"));
    if (!chosen)
        return;
    if (const int error =
            CreateWholeFile(PathBytes(*chosen), FixDatText(*dats_, MissingEntries(report_))))
        showError(*chosen, error);
}

void CollectionReportDialog::showError(const QString& file, int error) {
    prompter_.message(QStringLiteral("Could not save '") + file + QStringLiteral("': ") +
                          QString::fromLocal8Bit(std::strerror(error)),
                      QStringLiteral("Error"), MessageStyle::Critical);
}

} // namespace cartolux
