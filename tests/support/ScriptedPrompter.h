#pragma once

#include "shell/Prompter.h"

#include <QList>
#include <QString>
#include <functional>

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
    std::function<void()> whileShown; // runs as each message is shown, to look at the window
    QList<Shown> shown;
};

} // namespace cartolux::test
