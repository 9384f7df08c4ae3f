#pragma once

#include "widgets/Prompter.h"

namespace cartolux::bench {

// Answers every message with OK and every file dialog with nothing, counting the messages: a
// benchmark whose load met a message measured something else.
class SilentPrompter final : public Prompter {
public:
    MessageAnswer message(const QString&, const QString&, MessageStyle) override {
        ++messages;
        return MessageAnswer::Ok;
    }
    std::optional<QString> openFile(const QString&, const QString&) override {
        return std::nullopt;
    }
    QStringList openFiles(const QString&, const QString&) override { return {}; }
    std::optional<QString> saveFile(const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> chooseFolder(const QString&) override { return std::nullopt; }
    std::optional<QString> chooseFont(const QString&) override { return std::nullopt; }

    int messages = 0;
};

} // namespace cartolux::bench
