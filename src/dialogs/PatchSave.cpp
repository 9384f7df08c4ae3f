#include "dialogs/PatchSave.h"

#include "common/RomPatterns.h"
#include "patch/PatchFiles.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

namespace cartolux {

namespace {

bool Tell(Prompter& prompter, const PatchFileResult& result, const QString& title) {
    switch (result.kind) {
    case PatchFileResult::Kind::Written:
        prompter.message(PathText(result.message + "\n\nWrote " + result.output), title,
                         MessageStyle::Information);
        return true;
    case PatchFileResult::Kind::Refused:
        prompter.message(PathText(result.message), QStringLiteral("Warning"),
                         MessageStyle::Information);
        break;
    case PatchFileResult::Kind::Failed:
        prompter.message(PathText(result.message), QStringLiteral("Error"), MessageStyle::Critical);
        break;
    }
    return false;
}

} // namespace

bool ApplyPatchToListedRom(Prompter& prompter, const std::string& folder, const std::string& name) {
    const std::string rom = folder + name;
    const std::optional<QString> patch = prompter.openFile(
        PathText(folder), QStringLiteral("Patches|*.ips;*.bps;*.ups|All Files|*.*"));
    if (!patch)
        return false;
    const std::string patchPath = PathBytes(*patch);
    const std::optional<QString> chosen =
        prompter.saveFile(PathText(PatchedRomPath(patchPath, rom)),
                          QStringLiteral("ROM images|*.sfc;*.smc|All Files|*.*"));
    if (!chosen)
        return false;
    return Tell(prompter, ApplyPatchFile(patchPath, rom, PathBytes(*chosen)),
                QStringLiteral("Apply patch"));
}

bool CreatePatchFromListedRom(Prompter& prompter, const std::string& folder,
                              const std::string& name) {
    const std::optional<QString> modified =
        prompter.openFile(PathText(folder), QStringLiteral("ROM images|") + kRomPatterns +
                                                QStringLiteral("|All Files|*.*"));
    if (!modified)
        return false;
    const std::string modifiedPath = PathBytes(*modified);
    const std::optional<QString> chosen =
        prompter.saveFile(PathText(PatchPathFor(modifiedPath, PatchFormat::Bps)),
                          QStringLiteral("BPS patches|*.bps|IPS patches|*.ips|UPS patches|*.ups|"
                                         "All Files|*.*"));
    if (!chosen)
        return false;
    const std::string output = PathBytes(*chosen);
    return Tell(prompter,
                CreatePatchFile(folder + name, modifiedPath, output,
                                PatchFormatByName(output).value_or(PatchFormat::Bps)),
                QStringLiteral("Create patch"));
}

} // namespace cartolux
