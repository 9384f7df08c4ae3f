#pragma once

#include "library/RomItem.h"
#include "library/RomListColumn.h"
#include "views/SavedLayout.h"

#include <QModelIndexList>
#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QStackedLayout;
class QTreeView;

namespace cartolux {

class RomListModel;
class RomRowFilter;

// ListView1: one model of the rows, one sort and one selection, shown by whichever of the four
// view modes is on.
class RomListView final : public QWidget {
    Q_OBJECT

public:
    enum Mode { LargeIcons = 0, SmallIcons = 1, List = 2, Details = 3 };

    explicit RomListView(QWidget* parent);

    RomListModel* rows() const { return rows_; }

    Mode mode() const { return mode_; }
    void setMode(Mode mode);

    int sortKey() const { return sortKey_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }
    bool sorted() const { return sorted_; }
    // Sorts by the column's text from now on, also through later loads.
    void sortBy(int column, Qt::SortOrder order);

    // The verification's columns (VerifyColumn), hidden at first; the header's context menu
    // shows and hides them too.
    bool columnShown(int column) const;
    void showColumn(int column, bool shown);
    QMenu* columnMenu() const { return columnMenu_; }

    // The selected row's file name as the folder lists it; empty without a selection.
    std::string selectedName() const;
    // The current row's item when it is selected, else the first selected one; nothing without
    // a selection. What the commands on one file act on.
    std::optional<RomItem> selectedItem() const;
    // Every selected row's item, in the order the list shows them.
    std::vector<RomItem> selectedItems() const;
    // Selects every row.
    void selectAll();
    // Selects the row of the file `name` as the folder lists it; false when none is shown.
    bool selectNamed(const std::string& name);

    // The filter above the list (Ctrl+F): the text a row's "Win Name" or "Name" must hold, and
    // the kind of row (a RomRowFilter::Kind).
    void setFilter(const QString& text, int kind);
    // "12 of 4,000": the rows shown and the rows there are.
    QString filterCount() const;

    // The width and visibility of every column, by column, as the details view has them.
    std::vector<ColumnLayout> columnLayout() const;
    // Puts back widths and the verification columns' visibility; the eight stay shown.
    void setColumnLayout(const std::vector<ColumnLayout>& columns);
    // The column at each place, left to right.
    std::vector<int> columnOrder() const;
    void setColumnOrder(const std::vector<int>& order);

signals:
    // The clicked column's position, counted from 1.
    void columnClick(int position);
    // Enter or a double-click on a row, in any view mode.
    void rowActivated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The selected rows as the list shows them, the current one first when it is selected.
    QModelIndexList selectedRows() const;
    void setColumnWidths();
    void buildColumnMenu();
    QLayout* buildFilterBar();
    void showFilterCount();

    RomListModel* rows_;
    RomRowFilter* shown_;
    QLineEdit* filterText_;
    QComboBox* filterKind_;
    QLabel* filterCount_;
    QStackedLayout* stack_;
    QTreeView* details_;
    QListView* icons_;
    QMenu* columnMenu_ = nullptr;
    std::array<QAction*, kVerifyCellCount> columnActions_{};
    Mode mode_ = Details;
    int sortKey_ = 0;
    // Each click flips the order before sorting: starting descending makes the first click
    // sort ascending.
    Qt::SortOrder sortOrder_ = Qt::DescendingOrder;
    bool sorted_ = false;
};

} // namespace cartolux
