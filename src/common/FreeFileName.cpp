#include "common/FreeFileName.h"

#include <sys/stat.h>

namespace cartolux {

namespace {

// Past this many taken names the plain one is offered, and refused if still taken.
constexpr int kLastTry = 9999;

} // namespace

bool NameTaken(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

std::string FreeFileName(const std::string& path) {
    if (!NameTaken(path))
        return path;
    const std::size_t nameStart = path.rfind('/') + 1; // 0 for a bare name
    const std::size_t dot = path.rfind('.');
    // A leading dot starts a hidden name, no extension.
    const std::size_t stemEnd = dot != std::string::npos && dot > nameStart ? dot : path.size();
    for (int i = 2; i <= kLastTry; ++i) {
        const std::string candidate =
            path.substr(0, stemEnd) + " (" + std::to_string(i) + ")" + path.substr(stemEnd);
        if (!NameTaken(candidate))
            return candidate;
    }
    return path;
}

} // namespace cartolux
