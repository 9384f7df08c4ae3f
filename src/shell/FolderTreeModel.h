#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cartolux {

// The folders of the file system as a tree under "/", each folder read when it is first
// opened and then kept. Only the folders' own entries are read: the files in them are never
// looked at one by one. Paths are the file system's bytes: a folder whose name is not UTF-8
// shows in a readable form and is still found and given back by its real name.
class FolderTreeModel final : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit FolderTreeModel(QObject* parent);
    ~FolderTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The view hides it, but a screen reader still reads it out.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The row of an absolute, clean folder path, reading the folders on the way as needed;
    // invalid when a part of it is no folder the tree shows.
    QModelIndex indexOf(const std::string& path);
    std::string filePath(const QModelIndex& index) const;

    // How a folder's subfolders are read and whether a named path is a folder: the file
    // system's own, unless a test holds them as a hung mount would.
    using SubfolderReading = std::function<std::vector<std::string>(const std::string& path)>;
    using FolderTest = std::function<bool(const std::string& path)>;
    void setSubfolderReading(SubfolderReading reading) { subfolders_ = std::move(reading); }
    void setFolderTest(FolderTest test) { isFolder_ = std::move(test); }

private:
    struct Node;

    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node) const;
    void read(Node* node);
    Node* childNamed(Node* node, const std::string& name);

    std::unique_ptr<Node> root_; // holds "/" as its one child
    QIcon folderIcon_;
    SubfolderReading subfolders_;
    FolderTest isFolder_;
};

} // namespace cartolux
