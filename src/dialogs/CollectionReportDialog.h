#pragma once

#include "verify/CollectionReport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace cartolux {

class Prompter;

// Tools > Collection report...: the entries of the DAT files had and missing, the duplicates
// and the files in no DAT, with the counts at the top, filters by status and by DAT, and the
// report saved as CSV or its missing entries as a fixdat.
class CollectionReportDialog final : public QDialog {
    Q_OBJECT

public:
    CollectionReportDialog(QWidget* parent, Prompter& prompter);

    // Shows the report of the DATs until the user closes it; `dats` lasts as long.
    void show(const DatIndex& dats, CollectionReport report);

    // What the table holds: its rows in order, each with its five columns.
    [[nodiscard]] int rowsShown() const;
    [[nodiscard]] QString counts() const;

private:
    void fillFilters();
    void fillTable();
    void SaveCsv_Click();
    void SaveFixdat_Click();
    void showError(const QString& file, int error);

    Prompter& prompter_;
    const DatIndex* dats_ = nullptr;
    CollectionReport report_;
    QLabel* Counts;
    QComboBox* StatusFilter;
    QComboBox* DatFilter;
    QTableWidget* Table;
    QPushButton* SaveCsv;
    QPushButton* SaveFixdat;
    QPushButton* CloseButton;
};

} // namespace cartolux
