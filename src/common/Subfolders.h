#pragma once

#include <string>
#include <vector>

namespace cartolux {

// The names of the folders in a folder, links to folders included and hidden ones left out, in
// the file list's order; none when it cannot be read. The folder's own entries tell which names
// are folders: only a link, or an entry of unknown type, costs a status call, so a folder of
// thousands of ROM files is read without touching one of them.
std::vector<std::string> Subfolders(const std::string& folder);

// The same without the links to folders, which a walk of a whole tree never enters: a link can
// lead back up the tree, and the walk would not end.
std::vector<std::string> SubfoldersWithoutLinks(const std::string& folder);

} // namespace cartolux
