#pragma once

#include <QString>
#include <QTreeView>

namespace cartolux {

class FolderTreeModel;

// Dir1: a folder-only tree over the file system. Its path has no trailing "/" but at the root.
class FolderTree final : public QTreeView {
    Q_OBJECT

public:
    explicit FolderTree(QWidget* parent);

    const QString& path() const { return path_; }

    // Points the tree at a folder; 0 on success, else the errno of opening it, and nothing
    // changes. A changed path emits changed().
    int setPath(const QString& path);

    // The tree's row of a folder; invalid when it is no folder the tree can show.
    QModelIndex indexOf(const QString& path) const;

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
    QString path_;
};

} // namespace cartolux
