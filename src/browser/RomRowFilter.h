#pragma once

#include <QSortFilterProxyModel>
#include <QString>

namespace cartolux {

class RomListModel;

// The rows the list shows: those whose "Win Name" or "Name" holds the typed text, whatever its
// case, and that are of the chosen kind.
class RomRowFilter final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    // The kinds of row the filter's choice narrows to, in the order it offers them.
    enum Kind { AllRows = 0, HeaderWarnings, BadChecksum, NotInDat, InsideArchives };

    RomRowFilter(RomListModel* rows, QObject* parent);

    void setText(const QString& text);
    void setKind(Kind kind);
    bool filtering() const { return !text_.isEmpty() || kind_ != AllRows; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool ofKind(int sourceRow) const;

    RomListModel* rows_;
    QString text_;
    Kind kind_ = AllRows;
};

} // namespace cartolux
