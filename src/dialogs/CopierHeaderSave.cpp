/*
 * Strips or adds the copier header of a ROM image into another file, the change picking both the
 * tool and the extension of the new name. The asking way looks for a free name, lets the user
 * alter it, then saves; the lookup and the save each go through the wait, and a message comes only
 * once the save is back. The other way writes straight into a given folder and leaves the result
 * for its caller to report.
 */
#include "dialogs/CopierHeaderSave.h"

#include "common/FreeFileName.h"
#include "edit/CopierHeaderTools.h"
#include "widgets/BackgroundWait.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

namespace cartolux {

namespace {

const char* ExtensionOf(CopierHeaderChange change) {
    return change == CopierHeaderChange::Strip ? "sfc" : "smc";
}

// Whatever is not Strip counts as Add, here and in ExtensionOf, so a further kind of change needs
// a case in both.
CopierToolResult Save(const std::string& input, const std::string& output,
                      CopierHeaderChange change) {
    return change == CopierHeaderChange::Strip ? StripCopierHeader(input, output)
                                               : AddCopierHeader(input, output);
}

} // namespace

CopierToolResult SaveWithCopierHeaderChangeInto(const std::string& input,
                                                const std::string& outputFolder,
                                                CopierHeaderChange change) {
    return Save(input, CopierToolOutputPath(input, outputFolder, ExtensionOf(change)), change);
}

std::optional<std::string> SaveWithCopierHeaderChange(Prompter& prompter, BackgroundWait& wait,
                                                      const std::string& folder,
                                                      const std::string& name,
                                                      CopierHeaderChange change) {
    const bool strip = change == CopierHeaderChange::Strip;
    // Joined as they are: `folder` has to end in a slash.
    const std::string input = folder + name;
    // The starting path is worked out before the job begins, and the job holds its own copy, so it
    // refers to nothing on this stack if the wait is given up.
    const std::optional<std::string> suggested = wait.run<std::string>(
        QStringLiteral("Reading the folder..."),
        [start = CopierToolOutputPath(input, std::nullopt, ExtensionOf(change))](JobState&) {
            return FreeFileName(start);
        });
    if (!suggested)
        return std::nullopt;
    const QString filter = strip ? QStringLiteral("ROM images|*.sfc|All Files|*.*")
                                 : QStringLiteral("ROM images|*.smc|All Files|*.*");
    const std::optional<QString> chosen = prompter.saveNewFile(PathText(*suggested), filter);
    if (!chosen)
        return std::nullopt;
    const std::string output = PathBytes(*chosen);
    // The wait names the file without its folder: "/roms/a.sfc" shows "a.sfc". Without a slash,
    // rfind gives npos, adding 1 wraps to 0 and the whole path is shown.
    const std::optional<CopierToolResult> saved = wait.run<CopierToolResult>(
        QStringLiteral("Saving ") + PathText(output.substr(output.rfind('/') + 1)) +
            QStringLiteral("..."),
        [input, output, change](JobState&) { return Save(input, output, change); });
    if (!saved)
        return std::nullopt;
    const CopierToolResult& result = *saved;
    if (result.kind == CopierToolResult::Kind::Refused)
        prompter.message(PathText(result.message), QStringLiteral("Warning"),
                         MessageStyle::Information);
    else if (result.kind == CopierToolResult::Kind::Failed)
        prompter.message(PathText(result.message), QStringLiteral("Error"), MessageStyle::Critical);
    else if (!result.note.empty())
        prompter.message(PathText("File '" + output + "' was written; " + result.note),
                         QStringLiteral("Warning"), MessageStyle::Information);
    // A written file with a note still counts as written: its path is returned after the message.
    if (result.kind != CopierToolResult::Kind::Written)
        return std::nullopt;
    return output;
}

} // namespace cartolux
