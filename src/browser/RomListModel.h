#pragma once

#include "browser/RepeatedTexts.h"
#include "browser/TextPool.h"
#include "library/RomItem.h"
#include "library/RomListRow.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cartolux {

// The rows of the ROM list, one per file, shown alike by every view mode. A row refers to its
// item in the folder's list, shared with whoever else holds the list, and keeps its cells
// compact: the texts many rows share once for all, its own texts end to end with the others'.
class RomListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumnCount = RomListColumn::Count; // the list's own columns
    static constexpr int kAllColumnCount = VerifyColumn::End; // and the verification's
    static constexpr int NameRole = Qt::UserRole + 1; // the "Win Name" bytes, as a QByteArray

    // Checksum state, CRC32 and DAT game, as UTF-8 text.
    using VerifyCells = std::array<std::string, kVerifyCellCount>;
    using Items = std::shared_ptr<const std::vector<RomItem>>;

    // A row as it is handed over; its "Win Name" is its item's.
    struct Row {
        std::size_t item; // its place in the items
        RomListCells cells;
        std::string secondOpinion = {}; // shown as a warning mark and tooltip when not empty
    };

    explicit RomListModel(QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // No rows and no items.
    void clear();
    // The folder's items the rows to come refer to.
    void setItems(Items items);
    void append(std::vector<Row>&& rows);
    // Puts each file's cells into the row of that name.
    void setVerification(const std::vector<std::pair<std::string, VerifyCells>>& results);
    // Rows keep arriving while a load runs; a sorted view sorts them once it has ended.
    void setLoading(bool loading);
    bool loading() const { return loading_; }

    const RomItem& item(int row) const;
    // What verifying the row's file gave, or nothing.
    std::optional<VerifyCells> verification(int row) const;
    // The scored reading disagrees: the row shows a warning mark.
    bool warned(int row) const;
    // The cell's place in the list's sort (SortKey of its text), made when the cell was set.
    std::string_view sortKey(int row, int column) const;
    // Shows what a fresh reading of the row's file gives, in place.
    void updateRow(int index, RomListCells cells, std::string secondOpinion,
                   std::optional<VerifyCells> verify);

signals:
    void loadingChanged(bool loading);

private:
    // What a row holds: numbers of repeated texts, places of its own texts in the pool.
    struct Stored {
        std::uint32_t item;
        TextPool::Span title;
        TextPool::Span titleKey;
        TextPool::Span nameKey;
        std::array<std::uint32_t, kRomListCellCount - 1> shared; // size to version
        std::uint32_t secondOpinion;
        std::uint32_t verify = 0; // 1 + its place in verify_, 0 for none
    };
    struct Verified {
        std::array<TextPool::Span, kVerifyCellCount> text;
        std::array<TextPool::Span, kVerifyCellCount> key;
    };

    const Stored& stored(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    QString cellText(const Stored& row, int column) const;
    QVariant tooltip(const Stored& row) const;
    TextPool::Span addKey(const QString& text);
    void setCells(Stored& row, const RomListCells& cells, const std::string& secondOpinion);
    void setVerified(Stored& row, const VerifyCells& cells);

    Items items_;
    std::vector<Stored> rows_;
    std::vector<Verified> verify_;
    RepeatedTexts shared_;
    TextPool own_;
    std::uint32_t noOpinion_ = 0;
    bool loading_ = false;
    QIcon icon_;
    QIcon warningIcon_;
    QIcon patchedIcon_;
};

} // namespace cartolux
