#pragma once

#include <QSortFilterProxyModel>

namespace cartolux {

class RomListModel;

// The rows as the views show them: in the list's order, or sorted by a column's text without
// regard to case. Rows compare by the keys the model made when they arrived, in the same order
// QSortFilterProxyModel's own comparison of their texts gives. While a load runs, each frame's
// rows join a sorted list at its end (sorted among themselves) and all are sorted once it has
// ended: sorting each of them into its place as they arrive costs a shift of everything after
// each one.
class SortedRomList final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    SortedRomList(RomListModel* rows, QObject* parent);

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    void loadingChanged(bool loading);

    RomListModel* rows_;
};

} // namespace cartolux
