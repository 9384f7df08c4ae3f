#pragma once

#include <QSortFilterProxyModel>
#include <QString>

namespace cartolux {

class RomListModel;

// The rows the list shows: those whose "Win Name" or "Name" holds the typed text, whatever its
// case, and that are of the chosen kind; in the list's order, or sorted by a column's text
// without regard to case.
//
// Rows compare by the keys the model made when they arrived, in the same order
// QSortFilterProxyModel's own comparison of their texts gives. While a load runs, each frame's
// rows join a sorted list at its end (sorted among themselves) and all are sorted once it has
// ended: sorting each of them into its place as they arrive costs a shift of everything after
// each one.
class RomRowFilter final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    // The kinds of row the filter's choice narrows to, in the order it offers them.
    enum Kind { AllRows = 0, HeaderWarnings, BadChecksum, NotInDat, InsideArchives };

    RomRowFilter(RomListModel* rows, QObject* parent);

    void setText(const QString& text);
    void setKind(Kind kind);
    bool filtering() const { return !text_.isEmpty() || kind_ != AllRows; }

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool ofKind(int sourceRow) const;
    void loadingChanged(bool loading);

    RomListModel* rows_;
    QString text_;
    Kind kind_ = AllRows;
};

} // namespace cartolux
