#pragma once

#include <QString>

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
};

} // namespace cartolux
