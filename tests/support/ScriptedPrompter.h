#pragma once

#include "widgets/Prompter.h"

#include <QList>
#include <QString>
#include <functional>

namespace cartolux::test {

// Records every message and dialog the program shows and answers from scripts: a message with
// OK, a file or font dialog with a cancel, once its script runs dry.
class ScriptedPrompter final : public Prompter {
public:
    struct Shown {
        QString text;
        QString title;
        MessageStyle style;
    };
    // One file or font dialog: what it started from, its filter (file dialogs only), and for
    // a save whether it was the dialog that never offers to replace a file.
    struct Asked {
        QString start;
        QString filter;
        bool newFileOnly;
    };

    // A window shut down earlier in the same test program ended every event loop for good, as
    // a program's end does; the window this prompter serves gets them back.
    ScriptedPrompter();

    MessageAnswer message(const QString& text, const QString& title, MessageStyle style) override;
    std::optional<QString> openFile(const QString& fileName, const QString& filter) override;
    QStringList openFiles(const QString& folder, const QString& filter) override;
    std::optional<QString> saveFile(const QString& fileName, const QString& filter) override;
    std::optional<QString> saveNewFile(const QString& fileName, const QString& filter) override;
    std::optional<QString> chooseFolder(const QString& folder) override;
    std::optional<QString> chooseFont(const QString& faceName) override;

    QList<MessageAnswer> answers;
    std::function<void()> whileShown; // runs as each message is shown, to look at the window
    QList<Shown> shown;

    QList<std::optional<QString>> fileAnswers; // for open and save dialogs alike
    QList<QStringList> filesAnswers;           // for dialogs that open several files
    QList<std::optional<QString>> fontAnswers;
    QList<Asked> openAsked;
    QList<Asked> saveAsked;
    QList<Asked> fontAsked;
    QList<std::optional<QString>> folderAnswers;
    QList<Asked> folderAsked;
};

} // namespace cartolux::test
