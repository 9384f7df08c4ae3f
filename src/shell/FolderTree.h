#pragma once

#include <QTreeView>
#include <string>

namespace cartolux {

class FolderTreeModel;

// Dir1: a folder-only tree over the file system. Its path is the file system's bytes, with no
// trailing "/" but at the root, so a folder whose name is not UTF-8 opens by its real name.
class FolderTree final : public QTreeView {
    Q_OBJECT

public:
    explicit FolderTree(QWidget* parent);

    const std::string& path() const { return path_; }

    // Points the tree at a folder (a relative path is taken from the current directory); 0 on
    // success, else the errno of opening it, and nothing changes. A changed path emits
    // changed().
    int setPath(const std::string& path);

    // The tree's row of a folder; invalid when it is no folder the tree can show.
    QModelIndex indexOf(const std::string& path) const;

signals:
    void changed();
    // The user picked a folder that cannot be opened; the path stays as it was.
    void refused(int error);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPath();
    void userChoseIndex(const QModelIndex& index);

    FolderTreeModel* model_;
    std::string path_;
};

} // namespace cartolux
