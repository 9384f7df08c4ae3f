#include "dialogs/PatchSave.h"

#include "patch/PatchFiles.h"
#include "patch/PatchFormats.h"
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

// "BPS patches|*.bps|...|All Files|*.*", a name ending in another format's extension making
// that format.
QString PatchFileTypes() {
    QString types;
    for (const PatchFormat& format : PatchFormats())
        types += QString::fromStdString(std::string(format.name) + " patches|*." +
                                        std::string(format.extension) + "|");
    return types + QStringLiteral("All Files|*.*");
}

const PatchFormat& PatchFormatOf(const std::string& output) {
    const PatchFormat* named = PatchFormatByName(output);
    return named ? *named : DefaultPatchFormat();
}

} // namespace

bool ApplyPatchToListedRom(Prompter& prompter, const std::string& folder, const std::string& name) {
    const std::string rom = folder + name;
    const std::optional<QString> patch = prompter.openFile(PathText(folder));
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
    const std::optional<QString> modified = prompter.openFile(PathText(folder));
    if (!modified)
        return false;
    const std::string modifiedPath = PathBytes(*modified);
    const std::optional<QString> chosen = prompter.saveFile(
        PathText(PatchPathFor(modifiedPath, DefaultPatchFormat())), PatchFileTypes());
    if (!chosen)
        return false;
    const std::string output = PathBytes(*chosen);
    return Tell(prompter,
                CreatePatchFile(folder + name, modifiedPath, output, PatchFormatOf(output)),
                QStringLiteral("Create patch"));
}

} // namespace cartolux
