#include "shell/FolderTree.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <cerrno>
#include <dirent.h>

namespace cartolux {

namespace {

// The model sorts a folder's rows a moment after reading it; scrolling before that is lost.
constexpr int kSettleMs = 100;

// Opening the folder is the test a drive that is not ready fails, with the reason in errno.
int FolderOpenError(const QString& path) {
    DIR* dir = opendir(QFile::encodeName(path).constData());
    if (!dir)
        return errno;
    closedir(dir);
    return 0;
}

// The names alone: the model's size, type and date columns would otherwise still reach screen
// readers, hidden as they are in the view.
class NameColumnOnly final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsColumn(int column, const QModelIndex&) const override { return column == 0; }
};

} // namespace

FolderTree::FolderTree(QWidget* parent)
    : QTreeView(parent)
    , model_(new QFileSystemModel(this))
    , shown_(new NameColumnOnly(this))
    , path_(QDir::cleanPath(QDir::currentPath())) {
    setObjectName(QStringLiteral("Dir1"));
    setAccessibleName(QStringLiteral("Folders"));
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QStringLiteral("/"));
    shown_->setSourceModel(model_);
    setModel(shown_);
    header()->hide();
    setUniformRowHeights(true);
    // The model reads folders in the background: show the path again once its parents are in
    // and sorted.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        if (path_.startsWith(loaded))
            QTimer::singleShot(kSettleMs, this, &FolderTree::showPath);
    });
    connect(this, &QTreeView::clicked, this, &FolderTree::userChoseIndex);
    connect(this, &QTreeView::activated, this, &FolderTree::userChoseIndex);
    showPath();
}

int FolderTree::setPath(const QString& path) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (const int error = FolderOpenError(clean))
        return error;
    if (clean == path_)
        return 0;
    path_ = clean;
    showPath();
    emit changed();
    return 0;
}

QModelIndex FolderTree::indexOf(const QString& path) const {
    return shown_->mapFromSource(model_->index(path));
}

void FolderTree::showPath() {
    const QModelIndex index = indexOf(path_);
    if (!index.isValid())
        return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        expand(parent);
    setCurrentIndex(index);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
    viewport()->update();
}

void FolderTree::showEvent(QShowEvent* event) {
    QTreeView::showEvent(event);
    // Scrolling to the path needs the view's final size, which it has only once shown.
    QTimer::singleShot(0, this, &FolderTree::showPath);
}

void FolderTree::userChoseIndex(const QModelIndex& index) {
    if (!index.isValid())
        return;
    if (const int error = setPath(model_->filePath(shown_->mapToSource(index)))) {
        showPath();
        emit refused(error);
    }
}

} // namespace cartolux
