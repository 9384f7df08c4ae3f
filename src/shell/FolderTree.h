#pragma once

#include <QString>
#include <QTreeView>

class QFileSystemModel;
class QSortFilterProxyModel;

namespace cartolux {

// Dir1: a folder-only tree over the file system. Its path has no trailing "/" but at the root.
class FolderTree final : public QTreeView {
    Q_OBJECT

public:
    explicit FolderTree(QWidget* parent);

    const QString& path() const { return path_; }

    // Points the tree at a folder; 0 on success, else the errno of opening it, and nothing
    // changes. A changed path emits changed().
    int setPath(const QString& path);

    // The tree's row of a folder; invalid while the model has not read that far.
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

    QFileSystemModel* model_;
    QSortFilterProxyModel* shown_;
    QString path_;
};

} // namespace cartolux
