#pragma once

#include <QAbstractItemModel>
#include <memory>
#include <string>
#include <vector>

namespace cartolux {

// The folders of the file system as a tree, one column, read as each folder is opened. Names
// are kept as the file system's bytes, so a folder whose name is not UTF-8 shows in a readable
// form and still opens by its real name. Folders whose names start with "." are left out.
class FolderModel final : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit FolderModel(QObject* parent);
    ~FolderModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The row of an absolute, clean folder path, reading the folders on the way (again, where
    // one lacks the next part); invalid when a part is not there.
    QModelIndex indexOf(const std::string& path);
    std::string pathOf(const QModelIndex& index) const;
    // Reads the folder again: rows for folders gone are removed, new ones inserted.
    void reread(const QModelIndex& index);

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOfNode(const Node* node) const;

    std::unique_ptr<Node> top_; // holds the one row "/"
};

} // namespace cartolux
