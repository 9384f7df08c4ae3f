/*
 * Holds the rows of the ROM list compactly and answers the views' questions about them. A row
 * stores numbers into shared_ for texts that repeat, spans into own_ for its title and sort keys,
 * and a place in verify_ once its file was verified. The "Win Name" is not copied but looked up in
 * items_, so setItems() must come before append(). Sort keys are made when a cell is stored, which
 * leaves sorting with ready strings to compare. clear() empties the pools and the rows together,
 * since the numbers and spans mean nothing without them.
 */
#include "browser/RomListModel.h"

#include "browser/SortKey.h"
#include "widgets/Icons.h"
#include "widgets/QtText.h"

#include <array>
#include <unordered_map>

namespace cartolux {

namespace {
// In column order, the list's own first and the verification's after them. The array's size is
// fixed by the column count, so a new column without a caption here would leave a null pointer.
const std::array<const char*, VerifyColumn::End> kHeaders = {
    "Win Name", "Name",    "Size",     "Type",  "SRAM",    "Video",
    "License",  "Version", "Checksum", "CRC32", "DAT name"};

// Where a shared cell's number lies among a row's.
constexpr std::size_t SharedIndex(int column) {
    // Size gives 0, the column after it 1, and so on. WinName and Name lie before Size and would
    // wrap to a huge index, so callers deal with those two first.
    return static_cast<std::size_t>(column - RomListColumn::Size);
}
} // namespace

RomListModel::RomListModel(QObject* parent)
    : QAbstractTableModel(parent)
    , items_(std::make_shared<const std::vector<RomItem>>())
    , icon_(RowIcon())
    , warningIcon_(WarningRowIcon())
    , patchedIcon_(PatchedRowIcon()) {
    // The number of the empty text. A row without a second opinion holds this same number, so
    // telling whether it is warned takes one comparison of integers.
    noOpinion_ = shared_.add({});
}

int RomListModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RomListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kAllColumnCount;
}

const RomItem& RomListModel::item(int row) const {
    return (*items_)[stored(row).item];
}

std::optional<RomListModel::VerifyCells> RomListModel::verification(int row) const {
    const Stored& r = stored(row);
    if (r.verify == 0)
        return std::nullopt;
    // `verify` counts from 1 so that 0 can mean none: a row holding 3 has its texts in verify_[2].
    VerifyCells cells;
    for (std::size_t i = 0; i < kVerifyCellCount; ++i)
        cells[i] = own_.text(verify_[r.verify - 1].text[i]);
    return cells;
}

bool RomListModel::warned(int row) const {
    return stored(row).secondOpinion != noOpinion_;
}

QString RomListModel::cellText(const Stored& row, int column) const {
    if (column == RomListColumn::WinName)
        return ReadableText((*items_)[row.item].winName);
    if (column == RomListColumn::Name)
        return Utf8Text(own_.text(row.title));
    // The verification's columns follow the list's own, so this test must precede the shared
    // lookup, whose array ends at Version. A row not verified shows empty cells.
    if (column >= VerifyColumn::Checksum)
        return row.verify
                   ? Utf8Text(own_.text(verify_[row.verify - 1]
                                            .text[std::size_t(column - VerifyColumn::Checksum)]))
                   : QString();
    return shared_.text(row.shared[SharedIndex(column)]);
}

// Picks the key by the same column split as cellText(). The result is a view, not a copy, so use
// it before the model changes.
std::string_view RomListModel::sortKey(int row, int column) const {
    const Stored& r = stored(row);
    if (column == RomListColumn::WinName)
        return own_.text(r.nameKey);
    if (column == RomListColumn::Name)
        return own_.text(r.titleKey);
    if (column >= VerifyColumn::Checksum)
        return r.verify
                   ? own_.text(
                         verify_[r.verify - 1].key[std::size_t(column - VerifyColumn::Checksum)])
                   : std::string_view();
    return shared_.key(r.shared[SharedIndex(column)]);
}

QVariant RomListModel::tooltip(const Stored& row) const {
    QStringList lines;
    if (row.secondOpinion != noOpinion_)
        lines << shared_.text(row.secondOpinion);
    const std::string& runPatch = (*items_)[row.item].runPatch;
    if (!runPatch.empty())
        lines << QStringLiteral("Run applies the patch %1").arg(ReadableText(runPatch));
    // An empty QVariant, not an empty string, tells Qt that the row has no tooltip.
    return lines.isEmpty() ? QVariant() : QVariant(lines.join(QLatin1Char('\n')));
}

QVariant RomListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Stored& r = stored(index.row());
    const bool warned = r.secondOpinion != noOpinion_;
    switch (role) {
    case Qt::DisplayRole:
        return cellText(r, index.column());
    case Qt::DecorationRole:
        if (index.column() != RomListColumn::WinName)
            return {};
        // The warning wins over the patch mark: a row with both shows the warning icon, and its
        // tooltip still names the patch.
        if (warned)
            return warningIcon_;
        return (*items_)[r.item].runPatch.empty() ? icon_ : patchedIcon_;
    case Qt::ToolTipRole:
        return tooltip(r);
    case NameRole:
        // Bytes rather than text, so a name that is not valid UTF-8 still comes back unchanged.
        return QByteArray::fromStdString((*items_)[r.item].winName);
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
    // Given back whole, not kept at the size of the last folder.
    std::vector<Stored>().swap(rows_);
    std::vector<Verified>().swap(verify_);
    items_ = std::make_shared<const std::vector<RomItem>>();
    own_.clear();
    shared_.clear();
    // The pool was emptied, so the empty text needs its number again before a row is compared with
    // it.
    noOpinion_ = shared_.add({});
    endResetModel();
}

// Call it while there are no rows: rows keep only places in the items, and new items under them
// would change their names without a signal to the views.
void RomListModel::setItems(Items items) {
    items_ = std::move(items);
    // Grown once, not doubled and copied as the rows arrive.
    rows_.reserve(items_->size());
}

TextPool::Span RomListModel::addKey(const QString& text) {
    return own_.add(SortKey(text));
}

void RomListModel::setCells(Stored& row, const RomListCells& cells,
                            const std::string& secondOpinion) {
    const std::string& title = cells[CellIndex(RomListColumn::Name)];
    row.title = own_.add(title);
    row.titleKey = addKey(Utf8Text(title));
    for (int column = RomListColumn::Size; column < RomListColumn::Count; ++column)
        row.shared[SharedIndex(column)] = shared_.add(cells[CellIndex(column)]);
    row.secondOpinion = shared_.add(secondOpinion);
}

// The first verification appends and stores the size after it, so the first entry is 1. A later
// one overwrites the row's own entry.
void RomListModel::setVerified(Stored& row, const VerifyCells& cells) {
    Verified verified;
    for (std::size_t i = 0; i < kVerifyCellCount; ++i) {
        verified.text[i] = own_.add(cells[i]);
        verified.key[i] = addKey(Utf8Text(cells[i]));
    }
    if (row.verify == 0) {
        verify_.push_back(verified);
        row.verify = static_cast<std::uint32_t>(verify_.size());
    } else {
        verify_[row.verify - 1] = verified;
    }
}

void RomListModel::append(std::vector<Row>&& rows) {
    if (rows.empty())
        return;
    const int first = rowCount();
    // Qt wants the last row inclusive: 64 rows added to 100 are announced as 100 to 163. No rows
    // would give a last before the first, hence the early return.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    for (const Row& row : rows) {
        Stored& s = rows_.emplace_back();
        s.item = static_cast<std::uint32_t>(row.item);
        s.nameKey = addKey(ReadableText((*items_)[row.item].winName));
        setCells(s, row.cells, row.secondOpinion);
    }
    endInsertRows();
    rows.clear();
}

void RomListModel::setVerification(
    const std::vector<std::pair<std::string, VerifyCells>>& results) {
    // One pass builds the index, so each result is found without a scan of the rows. Should two
    // rows share a name, emplace keeps the first; results without a row are skipped.
    std::unordered_map<std::string_view, std::size_t> rowOf;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        rowOf.emplace((*items_)[rows_[i].item].winName, i);
    for (const auto& [name, cells] : results) {
        const auto found = rowOf.find(name);
        if (found == rowOf.end())
            continue;
        setVerified(rows_[found->second], cells);
    }
    if (!rows_.empty())
        emit dataChanged(index(0, VerifyColumn::Checksum),
                         index(rowCount() - 1, VerifyColumn::End - 1), {Qt::DisplayRole});
}

void RomListModel::setLoading(bool loading) {
    if (loading == loading_)
        return;
    loading_ = loading;
    emit loadingChanged(loading);
}

// The row's old texts stay in the pool until the next load: a row read afresh is rare.
void RomListModel::updateRow(int index, RomListCells cells, std::string secondOpinion,
                             std::optional<VerifyCells> verify) {
    // The item and its name key stay, as the row still stands for the same file.
    Stored& row = rows_[static_cast<std::size_t>(index)];
    setCells(row, cells, secondOpinion);
    if (verify)
        setVerified(row, *verify);
    else
        row.verify = 0;
    // Without a list of roles, views refresh the icon and tooltip as well as the text.
    emit dataChanged(this->index(index, 0), this->index(index, kAllColumnCount - 1));
}

} // namespace cartolux
