#include "dialogs/PatchSave.h"

#include "common/RomPatterns.h"
#include "patch/PatchFiles.h"
#include "patch/PatchFormats.h"
#include "widgets/BackgroundWait.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

namespace cartolux {

namespace {

bool Tell(Prompter& prompter, const std::optional<PatchFileResult>& made, const QString& title) {
    // Given up: the user cancelled the wait.
    if (!made)
        return false;
    const PatchFileResult& result = *made;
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

bool ApplyPatchToListedRom(Prompter& prompter, BackgroundWait& wait, const std::string& folder,
                           const std::string& name) {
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
    return Tell(prompter,
                wait.run<PatchFileResult>(QStringLiteral("Applying the patch..."),
                                          [patchPath, rom, output = PathBytes(*chosen)](JobState&) {
                                              return ApplyPatchFile(patchPath, rom, output);
                                          }),
                QStringLiteral("Apply patch"));
}

bool CreatePatchFromListedRom(Prompter& prompter, BackgroundWait& wait, const std::string& folder,
                              const std::string& name) {
    const std::optional<QString> modified =
        prompter.openFile(PathText(folder), QStringLiteral("ROM images|") + kRomPatterns +
                                                QStringLiteral("|All Files|*.*"));
    if (!modified)
        return false;
    const std::string modifiedPath = PathBytes(*modified);
    const std::optional<QString> chosen = prompter.saveFile(
        PathText(PatchPathFor(modifiedPath, DefaultPatchFormat())), PatchFileTypes());
    if (!chosen)
        return false;
    const std::string output = PathBytes(*chosen);
    return Tell(prompter,
                wait.run<PatchFileResult>(QStringLiteral("Creating the patch..."),
                                          [original = folder + name, modifiedPath, output,
                                           format = &PatchFormatOf(output)](JobState&) {
                                              return CreatePatchFile(original, modifiedPath, output,
                                                                     *format);
                                          }),
                QStringLiteral("Create patch"));
}

} // namespace cartolux
