#include "support/ScriptedPrompter.h"

namespace cartolux::test {

MessageAnswer ScriptedPrompter::message(const QString& text, const QString& title,
                                        MessageStyle style) {
    shown.append({text, title, style});
    if (whileShown)
        whileShown();
    return answers.isEmpty() ? MessageAnswer::Ok : answers.takeFirst();
}

} // namespace cartolux::test
