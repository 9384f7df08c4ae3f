#include "browser/RomRowFilter.h"

#include "browser/RomListModel.h"
#include "verify/VerifyTexts.h"

namespace cartolux {

namespace {

// What the verification's cells say, as VerifyTexts words them.
bool SaysBad(const std::string& checksum) {
    return checksum.rfind("bad", 0) == 0;
}

} // namespace

RomRowFilter::RomRowFilter(RomListModel* rows, QObject* parent)
    : QSortFilterProxyModel(parent)
    , rows_(rows) {
    setSourceModel(rows);
    setDynamicSortFilter(true);
    connect(rows, &RomListModel::loadingChanged, this, &RomRowFilter::loadingChanged);
}

void RomRowFilter::sort(int column, Qt::SortOrder order) {
    if (rows_->loading())
        setDynamicSortFilter(false);
    QSortFilterProxyModel::sort(column, order);
}

bool RomRowFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    return rows_->sortKey(left.row(), left.column()) < rows_->sortKey(right.row(), right.column());
}

// An unsorted list takes each frame's rows at its end anyway; a sorted one is sorted again when
// the sort is switched back on.
void RomRowFilter::loadingChanged(bool loading) {
    if (loading && sortColumn() >= 0) {
        setDynamicSortFilter(false);
        // Asking makes the proxy's row map now, while it is empty: made later, at the first
        // rows, it would sort those as it made it.
        static_cast<void>(rowCount());
    } else if (!loading && !dynamicSortFilter()) {
        setDynamicSortFilter(true);
    }
}

void RomRowFilter::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    invalidateRowsFilter();
}

void RomRowFilter::setKind(Kind kind) {
    if (kind == kind_)
        return;
    kind_ = kind;
    invalidateRowsFilter();
}

bool RomRowFilter::ofKind(int sourceRow) const {
    switch (kind_) {
    case AllRows:
        return true;
    case HeaderWarnings:
        return rows_->warned(sourceRow);
    case BadChecksum: {
        const std::optional<RomListModel::VerifyCells> verify = rows_->verification(sourceRow);
        return verify && SaysBad((*verify)[0]);
    }
    case NotInDat: {
        const std::optional<RomListModel::VerifyCells> verify = rows_->verification(sourceRow);
        return verify && (*verify)[2] == kNotInDat;
    }
    case InsideArchives:
        return rows_->item(sourceRow).entry.has_value();
    }
    return true;
}

bool RomRowFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (!ofKind(sourceRow))
        return false;
    if (text_.isEmpty())
        return true;
    for (const int column : {RomListColumn::WinName, RomListColumn::Name}) {
        if (rows_->index(sourceRow, column).data().toString().contains(text_, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace cartolux
