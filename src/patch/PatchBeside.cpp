/*
 * Finds a patch lying next to a ROM by trying the ROM's name with each patch extension in turn and
 * taking the first regular file.
 */
#include "patch/PatchBeside.h"

#include "common/FileNames.h"

#include <sys/stat.h>

namespace cartolux {

namespace {
constexpr const char* kExtensions[] = {".bps", ".ups", ".ips", ".BPS", ".UPS", ".IPS"};
}

std::vector<std::string> RunPatchNames(const std::string& romName) {
    const std::string stem = FileStem(romName);
    std::vector<std::string> names;
    for (const char* extension : kExtensions) {
        // A ROM file that itself carries one of these extensions is not offered as its own patch.
        if (stem + extension != romName)
            names.push_back(stem + extension);
    }
    return names;
}

std::optional<std::string> PatchBeside(const std::string& romPath) {
    const std::size_t slash = romPath.rfind('/');
    // Keeps the trailing slash, so names can be appended directly; without a folder they stay
    // relative.
    const std::string folder = slash == std::string::npos ? "" : romPath.substr(0, slash + 1);
    for (const std::string& name : RunPatchNames(romPath.substr(folder.size()))) {
        struct stat status {};
        if (::stat((folder + name).c_str(), &status) == 0 && S_ISREG(status.st_mode))
            return folder + name;
    }
    return std::nullopt;
}

} // namespace cartolux
