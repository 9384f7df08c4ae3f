/*
 * Runs a change up to twice: a trial whose confirmation says no, then the real one once the user
 * agrees or there is nothing to ask.
 */
#include "dialogs/ChangeQuestion.h"

#include "edit/DatMatchLoss.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

namespace cartolux {

ChangeOutcome ChangeAfterAsking(Prompter& prompter, const DatIndex* dats, const QString& question,
                                const ConfirmedChange& change) {
    if (!dats && question.isEmpty())
        return change({});
    bool checked = false;
    std::optional<std::string> lost;
    const ChangeOutcome refusal = change([&](const PlannedChange& planned) {
        checked = true;
        if (dats)
            lost = LostDatMatch(*dats, planned);
        // Saying no keeps the trial from writing; what it learned stays in `checked` and `lost`.
        return false;
    });
    // The writer stopped before it asked for confirmation, so its own outcome explains why and
    // goes back unchanged.
    if (!checked)
        return refusal;
    if (question.isEmpty() && !lost)
        return change({});
    QString text = question;
    if (lost)
        text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + Utf8Text(*lost) +
                QStringLiteral("\n\nChange the file anyway?");
    if (prompter.message(text, QStringLiteral("Warning"), MessageStyle::Question) !=
        MessageAnswer::Ok)
        return Declined();
    return change({});
}

} // namespace cartolux
