#pragma once

#include <dirent.h>
#include <string>
#include <vector>

namespace cartolux {

// The names of the folders in a folder, links to folders included and hidden ones left out, in
// the file list's order; none when it cannot be read. The folder's own entries tell which names
// are folders: only a link, or an entry of unknown type, costs a status call, so a folder of
// thousands of ROM files is read without touching one of them.
std::vector<std::string> Subfolders(const std::string& folder);

// Whether an entry of the open folder is a subfolder a walk of the whole tree enters: a folder
// that is not hidden and no link to one, as a link can lead back up the tree and the walk would
// not end. Only an entry of unknown type costs a status call.
bool IsWalkedSubfolder(DIR* folder, const dirent& entry);

} // namespace cartolux
