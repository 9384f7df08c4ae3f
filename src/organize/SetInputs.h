#pragma once

#include "verify/VerifyFiles.h"

#include <string>
#include <vector>

namespace cartolux {

// What a walk over files and folders found to read.
struct FoundFiles {
    std::vector<VerifyTarget> targets; // every regular file, and every regular entry of an archive
    std::vector<std::string> files;    // every file, archives once, whether it could be read or not
    std::vector<std::string> problems; // "PATH: reason" for what could not be looked into
    std::vector<std::string> notEntered; // folders whose subfolders were left, without `recursive`
};

// Why a file or an archive could not be read, in words: a damaged archive says so.
[[nodiscard]] std::string UnreadText(int error);

// The inputs of a set: each named file, each file of a named folder (of its subfolders too
// with `recursive`), a zip or 7z file giving its entries, whatever their names. Files are taken
// in the order of their names; links inside a folder are passed by, and so are the folders of
// `leftOut` (the set itself and its backup), wherever they turn up.
[[nodiscard]] FoundFiles ExpandSetInputs(const std::vector<std::string>& inputs, bool recursive,
                                         const std::vector<std::string>& leftOut);

// Every file below `folder` and its subfolders, links to files among them (a set of symbolic
// links), zip and 7z files giving their entries; nothing for a folder that is not there. A
// temporary file an earlier run of ours left there when it was killed is removed instead.
[[nodiscard]] FoundFiles WalkSetFolder(const std::string& folder);

} // namespace cartolux
