/*
 * Builds the patch names that go with a ROM's name and looks for them in the ROM's folder. The
 * order of the names is their priority: the first regular file ends the search.
 */
#include "patch/PatchBeside.h"

#include "common/FileNames.h"
#include "patch/PatchFormats.h"

#include <sys/stat.h>

namespace cartolux {

namespace {

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return upper;
}

} // namespace

std::vector<std::string> RunPatchNames(const std::string& romName) {
    const std::string stem = FileStem(romName);
    std::vector<std::string> names;
    // Each format is tried in lower case before any in capitals, so game.ips is found before
    // game.BPS.
    for (const bool capitals : {false, true}) {
        for (const PatchFormat& format : PatchFormats()) {
            const std::string name =
                stem + "." + (capitals ? Upper(format.extension) : std::string(format.extension));
            // A ROM file itself named game.ips would otherwise be taken as its own patch.
            if (name != romName)
                names.push_back(name);
        }
    }
    return names;
}

std::optional<std::string> PatchBeside(const std::string& romPath) {
    const std::size_t slash = romPath.rfind('/');
    // The folder keeps its slash, so its length is also where the file's name starts.
    const std::string folder = slash == std::string::npos ? "" : romPath.substr(0, slash + 1);
    for (const std::string& name : RunPatchNames(romPath.substr(folder.size()))) {
        struct stat status {};
        if (::stat((folder + name).c_str(), &status) == 0 && S_ISREG(status.st_mode))
            return folder + name;
    }
    return std::nullopt;
}

} // namespace cartolux
