/*
 * Serves the folder tree to Qt views from nodes that are filled in only when a folder is opened or
 * looked for. The hidden node top_ stands for the invalid index and holds the single row "/";
 * other indexes carry a pointer to their node. fetchMore and indexOf both go through reread, which
 * lists the folder on the calling thread and merges the names into the children. That merge needs
 * SubfolderNames and the children to be sorted by the same ComesBefore.
 */
#include "shell/FolderModel.h"

#include "widgets/QtText.h"

#include <QApplication>
#include <QStyle>
#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace cartolux {

// A node owns its children and points back at its parent. Children are held by pointer so that a
// node's address survives changes to the vector, as the indexes given to views hold that address.
struct FolderModel::Node {
    std::string name; // "/" for the root
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    // Tells a folder with no subfolders from one not looked into yet.
    bool read = false;

    // Searches the parent's children, so its cost grows with their number; top_ has no parent and
    // must not be asked.
    int row() const {
        const auto& siblings = parent->children;
        const auto at =
            std::ranges::find_if(siblings, [this](const std::unique_ptr<Node>& sibling) {
                return sibling.get() == this;
            });
        return static_cast<int>(at - siblings.begin());
    }
};

namespace {

// Changes ASCII letters only, so the bytes of other characters stay as they are whatever the
// locale.
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Without regard to case, then by bytes, so the order never depends on the folder's own.
bool ComesBefore(const std::string& a, const std::string& b) {
    const auto lower = [](char c) {
        return static_cast<unsigned char>(AsciiLower(c));
    };
    if (std::ranges::lexicographical_compare(a, b, {}, lower, lower))
        return true;
    if (std::ranges::lexicographical_compare(b, a, {}, lower, lower))
        return false;
    // Names that differ only in case are ordered by bytes, "Roms" before "roms", so two different
    // names never tie and the merge in reread can tell them apart.
    return a < b;
}

bool IsFolder(DIR* folder, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return entry.d_type == DT_DIR;
    // The entry's type is unknown or a link. fstatat follows links here, so a link to a folder
    // counts as a folder and a broken one does not.
    struct stat status {};
    return ::fstatat(::dirfd(folder), entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

// The names of the folders in `path`, sorted; none when it cannot be read.
std::vector<std::string> SubfolderNames(const std::string& path) {
    std::vector<std::string> names;
    DIR* folder = ::opendir(path.c_str());
    if (!folder)
        return names;
    while (const dirent* entry = ::readdir(folder)) {
        // The test for the dot also drops the entries "." and "..".
        if (entry->d_name[0] != '.' && IsFolder(folder, *entry))
            names.emplace_back(entry->d_name);
    }
    ::closedir(folder);
    std::ranges::sort(names, ComesBefore);
    return names;
}

} // namespace

FolderModel::FolderModel(QObject* parent)
    : QAbstractItemModel(parent)
    , top_(std::make_unique<Node>()) {
    auto root = std::make_unique<Node>();
    root->name = "/";
    root->parent = top_.get();
    top_->children.push_back(std::move(root));
    // Its one row is made here, so views are never told to fetch it.
    top_->read = true;
}

FolderModel::~FolderModel() = default;

FolderModel::Node* FolderModel::nodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : top_.get();
}

QModelIndex FolderModel::indexOfNode(const Node* node) const {
    // Checked first because row() needs a parent.
    if (node == top_.get())
        return {};
    return createIndex(node->row(), 0, const_cast<Node*>(node));
}

QModelIndex FolderModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* node = nodeOf(parent);
    if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size()))
        return {};
    return createIndex(row, 0, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex FolderModel::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return {};
    return indexOfNode(nodeOf(child)->parent);
}

int FolderModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention only the first column has children.
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(nodeOf(parent)->children.size());
}

int FolderModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant FolderModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return ReadableText(nodeOf(index)->name);
    if (role == Qt::DecorationRole)
        return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    return {};
}

bool FolderModel::hasChildren(const QModelIndex& parent) const {
    const Node* node = nodeOf(parent);
    // Until a folder is read it may hold folders, as the expander says.
    return !node->read || !node->children.empty();
}

bool FolderModel::canFetchMore(const QModelIndex& parent) const {
    return !nodeOf(parent)->read;
}

void FolderModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent))
        reread(parent);
}

// Nodes still on disk are kept, with the subtrees and indexes below them. With children a, c and
// names b, c, a is removed, b is inserted at row 0 and c stays. A folder that cannot be read
// yields no names and so loses its rows.
void FolderModel::reread(const QModelIndex& index) {
    Node* node = nodeOf(index);
    if (node == top_.get())
        return;
    const std::vector<std::string> names = SubfolderNames(pathOf(index));
    // Set even when the folder could not be read, so canFetchMore stops asking; only another
    // reread looks again.
    node->read = true;
    auto& children = node->children;
    // Both lists are in the same order: walk them together, removing and inserting rows.
    std::size_t at = 0;
    for (const std::string& name : names) {
        while (at < children.size() && ComesBefore(children[at]->name, name)) {
            // Views are told before the list changes and again after, so that they can adjust the
            // indexes they keep.
            beginRemoveRows(index, static_cast<int>(at), static_cast<int>(at));
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(at));
            endRemoveRows();
        }
        if (at < children.size() && children[at]->name == name) {
            ++at;
            continue;
        }
        beginInsertRows(index, static_cast<int>(at), static_cast<int>(at));
        auto child = std::make_unique<Node>();
        child->name = name;
        child->parent = node;
        children.insert(children.begin() + static_cast<std::ptrdiff_t>(at), std::move(child));
        endInsertRows();
        ++at;
    }
    // What remains sorts after the last name found, so it goes in one step. The check matters as
    // an empty range is no valid removal.
    if (at < children.size()) {
        beginRemoveRows(index, static_cast<int>(at), static_cast<int>(children.size() - 1));
        children.erase(children.begin() + static_cast<std::ptrdiff_t>(at), children.end());
        endRemoveRows();
    }
}

QModelIndex FolderModel::indexOf(const std::string& path) {
    if (path.empty() || path.front() != '/')
        return {};
    QModelIndex current = index(0, 0);
    for (std::size_t begin = 1; begin < path.size();) {
        // Without a further slash find gives npos, which min cuts to the end of the path.
        const std::size_t slash = std::min(path.find('/', begin), path.size());
        const std::string part = path.substr(begin, slash - begin);
        begin = slash + 1;
        // Doubled slashes leave empty parts, which are skipped.
        if (part.empty())
            continue;
        const auto find = [&]() -> QModelIndex {
            const auto& children = nodeOf(current)->children;
            for (std::size_t row = 0; row < children.size(); ++row)
                if (children[row]->name == part)
                    return index(static_cast<int>(row), 0, current);
            return {};
        };
        // A folder already read is searched as it stands and read again only if the part is
        // missing, which finds folders made since.
        QModelIndex next = nodeOf(current)->read ? find() : QModelIndex();
        if (!next.isValid()) {
            // Only rows below current change, so current itself stays valid.
            reread(current);
            next = find();
        }
        // This is also where a path through a folder whose name starts with a dot ends, as such
        // names are not listed.
        if (!next.isValid())
            return {};
        current = next;
    }
    return current;
}

// The invalid index gives an empty string, not "/".
std::string FolderModel::pathOf(const QModelIndex& index) const {
    const Node* node = nodeOf(index);
    if (node == top_.get())
        return {};
    std::string path;
    // Builds the path from the end, "/roms" and then "/home/roms", and stops before the node "/",
    // whose name would add a second slash. For that node itself nothing is built, hence the last
    // line.
    for (; node->parent != top_.get(); node = node->parent)
        path = "/" + node->name + path;
    return path.empty() ? "/" : path;
}

} // namespace cartolux
