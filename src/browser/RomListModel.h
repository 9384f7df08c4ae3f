#pragma once

#include "library/RomItem.h"
#include "library/RomListRow.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cartolux {

// The rows of the ROM list, one per file, shown alike by every view mode.
class RomListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumnCount = RomListColumn::Count; // the list's own columns
    static constexpr int kAllColumnCount = VerifyColumn::End; // and the verification's
    static constexpr int NameRole = Qt::UserRole + 1; // the "Win Name" bytes, as a QByteArray

    // Checksum state, CRC32 and DAT game, as UTF-8 text.
    using VerifyCells = std::array<std::string, kVerifyCellCount>;

    struct Row {
        RomItem item; // its "Win Name" is the row's text
        RomListCells cells;
        std::string secondOpinion = {}; // shown as a warning mark and tooltip when not empty
        std::optional<VerifyCells> verify = {};
    };

    explicit RomListModel(QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void clear();
    void append(std::vector<Row>&& rows);
    // Puts each file's cells into the row of that name.
    void setVerification(const std::vector<std::pair<std::string, VerifyCells>>& results);

    const Row& row(int index) const { return rows_[static_cast<std::size_t>(index)]; }
    // The row of the item of that "Win Name", or nothing.
    std::optional<int> rowNamed(const std::string& winName) const;
    // Shows what a fresh reading of the row's file gives, in place.
    void updateRow(int index, RomListCells cells, std::string secondOpinion,
                   std::optional<VerifyCells> verify);

private:
    QString cellText(const Row& row, int column) const;
    QVariant tooltip(const Row& row) const;

    std::vector<Row> rows_;
    QIcon icon_;
    QIcon warningIcon_;
    QIcon patchedIcon_;
};

} // namespace cartolux
