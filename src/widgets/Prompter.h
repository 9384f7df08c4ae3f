#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace cartolux {

// The message-box styles the program uses: stop icon with OK, information with OK, question
// with OK and Cancel.
enum class MessageStyle { Critical = 16, Information = 64, Question = 33 };
enum class MessageAnswer { Ok = 1, Cancel = 2 };

// Every modal question to the user goes through here, so handlers run in tests without a
// modal loop: the program shows real dialogs, tests script the answers.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual MessageAnswer message(const QString& text, const QString& title,
                                  MessageStyle style) = 0;

    // An existing file to open, starting from `fileName` (a file or a folder), with the
    // filters of `filter` ("Text|*.txt|All Files|*.*", the first one chosen); nothing when
    // cancelled. The dialog offers no read-only box.
    virtual std::optional<QString> openFile(const QString& fileName, const QString& filter) = 0;

    // Existing files to open, as many as the user picks in `folder`, with the filters of
    // `filter`; none when cancelled.
    virtual QStringList openFiles(const QString& folder, const QString& filter) = 0;

    // A file to save to, starting from `fileName`, with the filters of `filter`; an existing
    // file is replaced only after the user confirmed it. Nothing when cancelled.
    virtual std::optional<QString> saveFile(const QString& fileName, const QString& filter) = 0;

    // An existing folder, starting from `folder`; nothing when cancelled.
    virtual std::optional<QString> chooseFolder(const QString& folder) = 0;

    // A name for a new file, as saveFile, for a save that never replaces a file: the dialog
    // does not offer to replace one and refuses a name that is taken, so the user picks
    // another. A prompter that cannot tell asks saveFile, and the save still refuses it.
    virtual std::optional<QString> saveNewFile(const QString& fileName, const QString& filter) {
        return saveFile(fileName, filter);
    }

    // A font face, starting from `faceName`; nothing when cancelled.
    virtual std::optional<QString> chooseFont(const QString& faceName) = 0;
};

} // namespace cartolux
