#pragma once

#include "shell/Prompter.h"

#include <QList>
#include <QString>

namespace cartolux::test {

// Records every message the program shows and answers from a script (OK when it runs dry).
class ScriptedPrompter final : public Prompter {
public:
    struct Shown {
        QString text;
        QString title;
        MessageStyle style;
    };

    MessageAnswer message(const QString& text, const QString& title, MessageStyle style) override;

    QList<MessageAnswer> answers;
    QList<Shown> shown;
};

} // namespace cartolux::test
