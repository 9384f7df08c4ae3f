#pragma once

#include <QTreeView>
#include <functional>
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
    // changed(). A folder that does not answer in a short while (a hung mount) is gone to all
    // the same: its load shows that it waits, and can be ended.
    int setPath(const std::string& path);

    // Opens a folder to learn whether it can be gone to: 0 or its errno. Runs on a thread of its
    // own; a test puts a hung one in.
    using OpenCheck = std::function<int(const std::string& path)>;
    void setOpenCheck(OpenCheck check) { openCheck_ = std::move(check); }

    // The folders it shows, for tests that change how they are read.
    FolderTreeModel& folders() { return *model_; }

    // The tree's row of a folder; invalid when it is no folder the tree can show.
    QModelIndex indexOf(const std::string& path) const;

    // Keeps the tree where it is sideways: only showPath() moves it so.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    void changed();
    // The user picked a folder that cannot be opened; the path stays as it was.
    void refused(int error);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Scrolls the path's folder into view, its name's start in the left half.
    void showPath();
    void userChoseIndex(const QModelIndex& index);

    FolderTreeModel* model_;
    std::string path_;
    OpenCheck openCheck_;
    // While a folder the user clicked is gone to: it is in view already, and moving the tree
    // would put another folder under the pointer.
    bool choosing_ = false;
};

} // namespace cartolux
