/*
 * Runs file changes in two passes, with the questions between them. In the first, each writer gets
 * a confirmation that notes the planned change and answers no; in the second, the changes that may
 * go on are called again with an empty confirmation. Both passes run through the wait, while the
 * prompts are shown outside it. Checks, changes to make and outcomes share one index, which keeps
 * the results in the order of the changes.
 */
#include "dialogs/ChangeQuestion.h"

#include "edit/DatMatchLoss.h"
#include "widgets/BackgroundWait.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

#include <algorithm>
#include <optional>
#include <string>

namespace cartolux {

namespace {

// What a writer found when it ran up to its last check.
struct Checked {
    ChangeOutcome refusal; // what it gave when it never got to ask
    bool asked = false;    // it got there: the change can be made
    std::optional<std::string> lost;
};

// Gives nothing when the wait does, and fewer entries than `changes` when the job is cancelled
// midway.
std::optional<std::vector<Checked>> CheckAll(BackgroundWait& wait, const QString& caption,
                                             const std::shared_ptr<const DatIndex>& dats,
                                             const std::vector<ConfirmedChange>& changes) {
    return wait.run<std::vector<Checked>>(
        caption,
        [dats, changes](JobState& state) {
            std::vector<Checked> found;
            for (const ConfirmedChange& change : changes) {
                if (state.cancelled())
                    break;
                Checked checked;
                checked.refusal = change([&](const PlannedChange& planned) {
                    checked.asked = true;
                    if (dats)
                        checked.lost = LostDatMatch(*dats, planned);
                    return false;
                });
                found.push_back(std::move(checked));
                state.progress(found.size(), changes.size());
            }
            return found;
        },
        changes.size());
}

// Either part may be missing: a question Q and a loss L give "Q", a blank line, "L", a blank line
// and "Change the file anyway?"; without a loss the question stands alone.
bool Confirmed(Prompter& prompter, const QString& question,
               const std::optional<std::string>& lost) {
    QString text = question;
    if (lost)
        text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + Utf8Text(*lost) +
                QStringLiteral("\n\nChange the file anyway?");
    return prompter.message(text, QStringLiteral("Warning"), MessageStyle::Question) ==
           MessageAnswer::Ok;
}

} // namespace

std::vector<ChangeOutcome> ChangesAfterAsking(Prompter& prompter, BackgroundWait& wait,
                                              const QString& caption,
                                              const std::shared_ptr<const DatIndex>& dats,
                                              const QString& question,
                                              const std::vector<ConfirmedChange>& changes) {
    // Starting from Declined means every early return below already holds the right outcome for
    // what was not made.
    std::vector<ChangeOutcome> outcomes(changes.size(), Declined());
    // An empty function marks a change that is not to be made.
    std::vector<ConfirmedChange> toMake(changes.size());
    // With nothing to ask, the check pass is skipped and refusals come from the writing pass.
    if (!dats && question.isEmpty()) {
        toMake = changes;
    } else {
        const std::optional<std::vector<Checked>> checks = CheckAll(wait, caption, dats, changes);
        if (!checks)
            return outcomes;
        // Bounded by the checks, not the changes: those a cancel left unchecked stay Declined.
        for (std::size_t i = 0; i < checks->size(); ++i) {
            const Checked& checked = (*checks)[i];
            // The outcome of a writer that did ask is dropped, since it only reflects the no it
            // was given.
            if (!checked.asked)
                outcomes[i] = checked.refusal;
            else if ((question.isEmpty() && !checked.lost) ||
                     Confirmed(prompter, question, checked.lost))
                toMake[i] = changes[i];
        }
    }
    if (std::none_of(toMake.begin(), toMake.end(),
                     [](const ConfirmedChange& change) { return bool(change); }))
        return outcomes;
    const std::optional<std::vector<ChangeOutcome>> made = wait.run<std::vector<ChangeOutcome>>(
        caption,
        [toMake](JobState& state) {
            std::vector<ChangeOutcome> made(toMake.size(), Declined());
            for (std::size_t i = 0; i < toMake.size() && !state.cancelled(); ++i) {
                if (toMake[i])
                    made[i] = toMake[i]({});
                state.progress(i + 1, toMake.size());
            }
            return made;
        },
        changes.size());
    if (!made)
        return outcomes;
    // The others keep the refusal or Declined they have, not the Declined that fills their places
    // in `made`.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (toMake[i])
            outcomes[i] = (*made)[i];
    }
    return outcomes;
}

ChangeOutcome ChangeAfterAsking(Prompter& prompter, BackgroundWait& wait, const QString& caption,
                                const std::shared_ptr<const DatIndex>& dats,
                                const QString& question, const ConfirmedChange& change) {
    return ChangesAfterAsking(prompter, wait, caption, dats, question, {change}).front();
}

} // namespace cartolux
