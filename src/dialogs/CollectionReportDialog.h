#pragma once

#include "verify/CollectionReport.h"

#include <QDialog>
#include <QStringList>
#include <string>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QTableWidget;

namespace cartolux {

class Prompter;

// Tools > Collection report...: the entries of the DAT files had and missing, the duplicates
// and the files in no DAT, with the counts and how complete each DAT is at the top, filters by
// status and by DAT, and the report saved as CSV or its missing entries as a fixdat.
class CollectionReportDialog final : public QDialog {
    Q_OBJECT

public:
    CollectionReportDialog(QWidget* parent, Prompter& prompter);

    // Shows the report of the DATs on the files of `folder` until the user closes it; `dats`
    // lasts as long.
    void show(const DatIndex& dats, CollectionReport report, const std::string& folder);

signals:
    // A line with a file was opened (double-click or Enter): its path as the report names it.
    // The dialog closes, so the file can be seen where it is listed.
    void fileChosen(const std::string& path);

private:
    void fillFilters();
    void fillCompleteness();
    void fillTable();
    void fitColumns();
    void Table_Activated(int row);
    void SaveCsv_Click();
    void SaveFixdat_Click();
    void showSaved(const QString& what, const QString& file, const QString& title);
    void showError(const QString& file, int error);

    Prompter& prompter_;
    const DatIndex* dats_ = nullptr;
    CollectionReport report_;
    std::string folder_;
    QStringList datNames_;
    QLabel* Counts;
    QScrollArea* CompletenessArea;
    QGridLayout* Completeness;
    QComboBox* StatusFilter;
    QComboBox* DatFilter;
    QTableWidget* Table;
    QPushButton* SaveCsv;
    QPushButton* SaveFixdat;
    QPushButton* CloseButton;
};

} // namespace cartolux
