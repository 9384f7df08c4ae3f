#include "dialogs/CopierHeaderSave.h"

#include "common/FreeFileName.h"
#include "edit/CopierHeaderTools.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

namespace cartolux {

void SaveWithCopierHeaderChange(Prompter& prompter, const std::string& folder,
                                const std::string& name, CopierHeaderChange change) {
    const bool strip = change == CopierHeaderChange::Strip;
    const std::string input = folder + name;
    const std::string suggested =
        FreeFileName(CopierToolOutputPath(input, std::nullopt, strip ? "sfc" : "smc"));
    const QString filter = strip ? QStringLiteral("ROM images|*.sfc|All Files|*.*")
                                 : QStringLiteral("ROM images|*.smc|All Files|*.*");
    const std::optional<QString> chosen = prompter.saveNewFile(PathText(suggested), filter);
    if (!chosen)
        return;
    const std::string output = PathBytes(*chosen);
    const CopierToolResult result =
        strip ? StripCopierHeader(input, output) : AddCopierHeader(input, output);
    if (result.kind == CopierToolResult::Kind::Refused)
        prompter.message(PathText(result.message), QStringLiteral("Warning"),
                         MessageStyle::Information);
    else if (result.kind == CopierToolResult::Kind::Failed)
        prompter.message(PathText(result.message), QStringLiteral("Error"), MessageStyle::Critical);
    else if (!result.note.empty())
        prompter.message(PathText("File '" + output + "' was written; " + result.note),
                         QStringLiteral("Warning"), MessageStyle::Information);
}

} // namespace cartolux
