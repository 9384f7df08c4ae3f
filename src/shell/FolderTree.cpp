#include "shell/FolderTree.h"

#include "common/AnswerWithin.h"
#include "common/FolderOpenError.h"
#include "listing/FolderTreePath.h"
#include "shell/FolderTreeModel.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>
#include <unistd.h>

namespace cartolux {

namespace {

// Long enough for a share that answers at all; short enough that a hung one is not felt as a
// frozen window.
constexpr std::chrono::milliseconds kOpenCheckWait(200);

std::string CurrentDirectory() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "/";
}

} // namespace

FolderTree::FolderTree(QWidget* parent)
    : QTreeView(parent)
    , model_(new FolderTreeModel(this))
    , path_(FolderTreePath(".", CurrentDirectory()))
    , openCheck_(FolderOpenError) {
    setObjectName(QStringLiteral("Dir1"));
    setAccessibleName(QStringLiteral("Folders"));
    setModel(model_);
    header()->hide();
    // Folder names show whole: the column is as wide as the widest one shown, and the tree
    // scrolls sideways when that is wider than the tree.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setUniformRowHeights(true);
    connect(this, &QTreeView::clicked, this, &FolderTree::userChoseIndex);
    connect(this, &QTreeView::activated, this, &FolderTree::userChoseIndex);
    showPath();
}

int FolderTree::setPath(const std::string& path) {
    const std::string clean = FolderTreePath(path, CurrentDirectory());
    const std::optional<int> error =
        AnswerWithin<int>(kOpenCheckWait, [check = openCheck_, clean] { return check(clean); });
    if (error.value_or(0) != 0)
        return *error;
    if (clean == path_)
        return 0;
    path_ = clean;
    if (choosing_)
        setCurrentIndex(indexOf(path_));
    else
        showPath();
    emit changed();
    return 0;
}

// Reads the folders on the way to it that the tree has not read yet.
QModelIndex FolderTree::indexOf(const std::string& path) const {
    return model_->indexOf(path);
}

void FolderTree::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const int sideways = horizontalScrollBar()->value();
    QTreeView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(sideways);
}

void FolderTree::showPath() {
    const QModelIndex index = indexOf(path_);
    if (!index.isValid())
        return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        expand(parent);
    setCurrentIndex(index);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
    // Sideways the view would show the folder's whole row and cut the start of every name
    // above it; it moves only as far as the folder's name needs to start in its left half.
    const int nameStart = visualRect(index).left() + horizontalScrollBar()->value();
    horizontalScrollBar()->setValue(std::max(0, nameStart - viewport()->width() / 2));
    viewport()->update();
}

void FolderTree::showEvent(QShowEvent* event) {
    QTreeView::showEvent(event);
    // Scrolling to the path needs the view's final size, which it has only once shown; a
    // window given back from the task bar stays as it was.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, &FolderTree::showPath);
}

void FolderTree::userChoseIndex(const QModelIndex& index) {
    if (!index.isValid())
        return;
    choosing_ = true;
    const int error = setPath(model_->filePath(index));
    choosing_ = false;
    if (error) {
        setCurrentIndex(indexOf(path_));
        emit refused(error);
    }
}

} // namespace cartolux
