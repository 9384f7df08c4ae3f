#include "launch/PatchedRunCopy.h"

#include "common/ErrorText.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace cartolux {

namespace {

std::string TemporaryRoot() {
    const char* root = std::getenv("TMPDIR");
    return root && *root ? root : "/tmp";
}

void Remove(const PatchedRunCopy& copy) {
    (void)::unlink(copy.rom.c_str());
    (void)::rmdir(copy.folder.c_str());
}

} // namespace

HeldRunCopy MakePatchedRunCopy(const std::string& rom, const std::string& patch,
                               PatchFileResult& problem) {
    // mkdtemp makes the folder for its owner alone.
    std::string folder = TemporaryRoot() + "/cartolux-run-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        const int error = errno;
        problem = {PatchFileResult::Kind::Failed, folder,
                   "Error when writing " + folder + ErrorCodeText(error), folder,
                   std::strerror(error)};
        return nullptr;
    }
    const std::size_t slash = rom.rfind('/');
    HeldRunCopy copy(new PatchedRunCopy{folder, folder + "/" + rom.substr(slash + 1)},
                     [](const PatchedRunCopy* made) {
                         Remove(*made);
                         delete made;
                     });
    const PatchFileResult result = ApplyPatchFile(patch, rom, copy->rom);
    if (result.kind != PatchFileResult::Kind::Written) {
        problem = result;
        return nullptr;
    }
    return copy;
}

} // namespace cartolux
