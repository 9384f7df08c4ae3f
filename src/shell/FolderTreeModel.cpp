/*
 * Serves a folder tree to Qt's item views, reading each folder on demand. Nodes own their children
 * and hang under an undisplayed root whose first child is "/"; each valid index carries a raw Node
 * pointer, which stays good because nodes are added but not removed while the model lives. Views
 * reach read() through canFetchMore and fetchMore, while a path lookup walks down from "/",
 * calling read() and then childNamed() for each part. Both put their file system questions through
 * AnswerWithin.
 */
#include "shell/FolderTreeModel.h"

#include "common/AnswerWithin.h"
#include "common/FileExists.h"
#include "common/Subfolders.h"
#include "common/TextHelpers.h"
#include "widgets/QtText.h"

#include <QApplication>
#include <QStyle>
#include <algorithm>

namespace cartolux {

namespace {

// Limits each question, not a whole path: one new part can cost a wait in read() and another in
// childNamed(), up to a second together.
constexpr std::chrono::milliseconds kSubfolderWait{500};

} // namespace

struct FolderTreeModel::Node {
    Node(std::string folderName, Node* parentNode)
        : name(std::move(folderName))
        , parent(parentNode) {}

    // Searched afresh on each call, since childNamed can insert a sibling ahead of this one. Not
    // for root_, which has no parent.
    int row() const {
        const auto& siblings = parent->children;
        const auto found =
            std::ranges::find_if(siblings, [this](const std::unique_ptr<Node>& sibling) {
                return sibling.get() == this;
            });
        return static_cast<int>(found - siblings.begin());
    }
    // The recursion ends at "/", the node whose parent is root_. For "lib" in "usr" it builds "/",
    // "/usr", then "/usr/lib"; the test for "/" prevents "//usr".
    std::string path() const {
        if (!parent->parent)
            return name;
        const std::string above = parent->path();
        return above == "/" ? above + name : above + '/' + name;
    }

    std::string name; // as the file system has it; "/" for the root
    Node* parent;
    std::vector<std::unique_ptr<Node>> children;
    // Also true after a reading that gave nothing or ran out of time; nothing resets it.
    bool read = false;
};

FolderTreeModel::FolderTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , root_(std::make_unique<Node>(std::string(), nullptr))
    , folderIcon_(QApplication::style()->standardIcon(QStyle::SP_DirIcon))
    , subfolders_(Subfolders)
    , isFolder_(IsFolder) {
    root_->children.push_back(std::make_unique<Node>("/", root_.get()));
    // Keeps fetchMore on an invalid index from asking root_ for a path, which would follow its
    // null parent.
    root_->read = true;
}

FolderTreeModel::~FolderTreeModel() = default;

FolderTreeModel::Node* FolderTreeModel::nodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : root_.get();
}

QModelIndex FolderTreeModel::indexOf(const Node* node) const {
    if (node == root_.get())
        return {};
    return createIndex(node->row(), 0, const_cast<Node*>(node));
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* above = nodeOf(parent);
    if (column != 0 || row < 0 || row >= static_cast<int>(above->children.size()))
        return {};
    return createIndex(row, 0, above->children[static_cast<std::size_t>(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
    // For "/" the parent is root_, which indexOf turns into the invalid index Qt expects above a
    // top-level row.
    return child.isValid() ? indexOf(nodeOf(child)->parent) : QModelIndex();
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    return parent.column() > 0 ? 0 : static_cast<int>(nodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant FolderTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section != 0 || orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return QStringLiteral("Folders");
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return ReadableText(nodeOf(index)->name);
    if (role == Qt::DecorationRole)
        return folderIcon_;
    return {};
}

// A folder not yet read may hold folders; reading it to know would read every folder shown.
bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
    const Node* node = nodeOf(parent);
    return !node->read || !node->children.empty();
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
    return !nodeOf(parent)->read;
}

void FolderTreeModel::fetchMore(const QModelIndex& parent) {
    read(nodeOf(parent));
}

void FolderTreeModel::read(Node* node) {
    if (node->read)
        return;
    // Set first, so a view that fetches again while the rows are being announced does not add them
    // twice.
    node->read = true;
    // A folder on a hung mount never answers; it then shows no subfolders rather than freezing
    // the window.
    const std::vector<std::string> names =
        AnswerWithin<std::vector<std::string>>(kSubfolderWait, [read = subfolders_,
                                                                path = node->path()] {
            // Works on captured copies only, so an answer arriving after the wait touches neither
            // the model nor the node.
            return read(path);
        }).value_or(std::vector<std::string>{});
    if (names.empty())
        return;
    // The node has no children yet, so rows start at 0. The last row is inclusive: three names
    // give 0 to 2.
    beginInsertRows(indexOf(node), 0, static_cast<int>(names.size()) - 1);
    // The given order is kept, and childNamed does a binary search on it, so subfolders_ must
    // return names sorted by NameComesBefore.
    for (const std::string& name : names)
        node->children.push_back(std::make_unique<Node>(name, node));
    endInsertRows();
}

QModelIndex FolderTreeModel::indexOf(const std::string& bytes) {
    if (bytes.empty() || bytes.front() != '/')
        return {};
    Node* node = root_->children.front().get();
    // "/usr//lib/" gives "usr", an empty part that is skipped, then "lib"; "/" alone skips the
    // loop and yields its own row.
    for (std::size_t begin = 1; begin < bytes.size();) {
        const std::size_t end = std::min(bytes.find('/', begin), bytes.size());
        const std::string part = bytes.substr(begin, end - begin);
        begin = end + 1;
        if (part.empty())
            continue;
        // Must come before childNamed: a folder inserted into an unread node would be added again
        // by the later reading.
        read(node);
        node = childNamed(node, part);
        if (!node)
            return {};
    }
    return indexOf(node);
}

// A folder the tree was not showing (hidden, or made since its parent was read) joins it when
// a path names it.
FolderTreeModel::Node* FolderTreeModel::childNamed(Node* node, const std::string& name) {
    auto& children = node->children;
    // Finds either the child itself or the place where a new one keeps the order.
    const auto at = std::ranges::lower_bound(
        children, name, NameComesBefore,
        [](const std::unique_ptr<Node>& child) -> const std::string& { return child->name; });
    if (at != children.end() && (*at)->name == name)
        return at->get();
    const std::string path = (node->path() == "/" ? "/" : node->path() + '/') + name;
    // One that does not answer (a hung mount) is taken for a folder, so its path still shows and
    // its load waits with the caption up, to be cancelled.
    const bool folder = AnswerWithin<bool>(kSubfolderWait, [test = isFolder_, path] {
                            return test(path);
                        }).value_or(true);
    if (!folder)
        return nullptr;
    const int row = static_cast<int>(at - children.begin());
    beginInsertRows(indexOf(node), row, row);
    // Insertion may move the vector's storage but not the nodes, so pointers held in indexes
    // survive.
    Node* added = children.insert(at, std::make_unique<Node>(name, node))->get();
    endInsertRows();
    return added;
}

std::string FolderTreeModel::filePath(const QModelIndex& index) const {
    return index.isValid() ? nodeOf(index)->path() : std::string();
}

} // namespace cartolux
