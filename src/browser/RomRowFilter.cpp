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
    const RomListModel::Row& row = rows_->row(sourceRow);
    const auto& verify = row.verify;
    switch (kind_) {
    case AllRows:
        return true;
    case HeaderWarnings:
        return !row.secondOpinion.empty();
    case BadChecksum:
        return verify && SaysBad((*verify)[0]);
    case NotInDat:
        return verify && (*verify)[2] == kNotInDat;
    case InsideArchives:
        return row.item.entry.has_value();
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
