#include "browser/RomListModel.h"

#include "widgets/Icons.h"
#include "widgets/QtText.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace cartolux {

namespace {
const std::array<const char*, VerifyColumn::End> kHeaders = {
    "Win Name", "Name",    "Size",     "Type",  "SRAM",    "Video",
    "License",  "Version", "Checksum", "CRC32", "DAT name"};
}

RomListModel::RomListModel(QObject* parent)
    : QAbstractTableModel(parent)
    , icon_(RowIcon())
    , warningIcon_(WarningRowIcon())
    , patchedIcon_(PatchedRowIcon()) {}

int RomListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RomListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kAllColumnCount;
}

QString RomListModel::cellText(const Row& row, int column) const {
    if (column == RomListColumn::WinName)
        return ReadableText(row.item.winName);
    if (column >= VerifyColumn::Checksum)
        return row.verify ? Utf8Text((*row.verify)[std::size_t(column - VerifyColumn::Checksum)])
                          : QString();
    return QString::fromStdString(row.cells[CellIndex(column)]);
}

QVariant RomListModel::tooltip(const Row& row) const {
    QStringList lines;
    if (!row.secondOpinion.empty())
        lines << Utf8Text(row.secondOpinion);
    if (!row.item.runPatch.empty())
        lines << QStringLiteral("Run applies the patch %1").arg(ReadableText(row.item.runPatch));
    return lines.isEmpty() ? QVariant() : QVariant(lines.join(QLatin1Char('\n')));
}

QVariant RomListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& r = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(r, index.column());
    case Qt::DecorationRole:
        if (index.column() != RomListColumn::WinName)
            return {};
        if (!r.secondOpinion.empty())
            return warningIcon_;
        return r.item.runPatch.empty() ? icon_ : patchedIcon_;
    case Qt::ToolTipRole:
        return tooltip(r);
    case NameRole:
        return QByteArray::fromStdString(r.item.winName);
    default:
        return {};
    }
}

QVariant RomListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kAllColumnCount)
        return {};
    return QString::fromLatin1(kHeaders[static_cast<std::size_t>(section)]);
}

void RomListModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void RomListModel::append(std::vector<Row>&& rows) {
    if (rows.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
    endInsertRows();
    rows.clear();
}

void RomListModel::setVerification(
    const std::vector<std::pair<std::string, VerifyCells>>& results) {
    std::unordered_map<std::string, std::size_t> rowOf;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        rowOf.emplace(rows_[i].item.winName, i);
    for (const auto& [name, cells] : results) {
        if (const auto found = rowOf.find(name); found != rowOf.end())
            rows_[found->second].verify = cells;
    }
    if (!rows_.empty())
        emit dataChanged(index(0, VerifyColumn::Checksum),
                         index(rowCount() - 1, VerifyColumn::End - 1), {Qt::DisplayRole});
}

std::optional<int> RomListModel::rowNamed(const std::string& winName) const {
    const auto found = std::find_if(rows_.begin(), rows_.end(),
                                    [&](const Row& row) { return row.item.winName == winName; });
    if (found == rows_.end())
        return std::nullopt;
    return static_cast<int>(found - rows_.begin());
}

void RomListModel::updateRow(int index, RomListCells cells, std::string secondOpinion,
                             std::optional<VerifyCells> verify) {
    Row& r = rows_[static_cast<std::size_t>(index)];
    r.cells = std::move(cells);
    r.secondOpinion = std::move(secondOpinion);
    r.verify = std::move(verify);
    emit dataChanged(this->index(index, 0), this->index(index, kAllColumnCount - 1));
}

} // namespace cartolux
