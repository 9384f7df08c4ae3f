#include "browser/SortedRomList.h"

#include "browser/RomListModel.h"

namespace cartolux {

SortedRomList::SortedRomList(RomListModel* rows, QObject* parent)
    : QSortFilterProxyModel(parent)
    , rows_(rows) {
    setSourceModel(rows);
    setDynamicSortFilter(true);
    connect(rows, &RomListModel::loadingChanged, this, &SortedRomList::loadingChanged);
}

void SortedRomList::sort(int column, Qt::SortOrder order) {
    if (rows_->loading())
        setDynamicSortFilter(false);
    QSortFilterProxyModel::sort(column, order);
}

bool SortedRomList::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    return rows_->sortKey(left.row(), left.column()) < rows_->sortKey(right.row(), right.column());
}

// An unsorted list takes each frame's rows at its end anyway; a sorted one is sorted again when
// the sort is switched back on.
void SortedRomList::loadingChanged(bool loading) {
    if (loading && sortColumn() >= 0) {
        setDynamicSortFilter(false);
        // Asking makes the proxy's row map now, while it is empty: made later, at the first
        // rows, it would sort those as it made it.
        static_cast<void>(rowCount());
    } else if (!loading && !dynamicSortFilter())
        setDynamicSortFilter(true);
}

} // namespace cartolux
