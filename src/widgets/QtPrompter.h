/*
 * Answers the program's questions with real modal dialogs, placed over a parent window that can be
 * changed from one question to the next.
 */
#pragma once

#include "widgets/Prompter.h"

class QWidget;

namespace cartolux {

class QtPrompter final : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr)
        : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    MessageAnswer message(const QString& text, const QString& title, MessageStyle style) override;
    std::optional<QString> openFile(const QString& fileName, const QString& filter) override;
    QStringList openFiles(const QString& folder, const QString& filter) override;
    std::optional<QString> saveFile(const QString& fileName, const QString& filter) override;
    std::optional<QString> chooseFolder(const QString& folder) override;
    std::optional<QString> saveNewFile(const QString& fileName, const QString& filter) override;
    std::optional<QString> chooseFont(const QString& faceName) override;

private:
    // Not owned. It may be null, which leaves the dialogs without a parent; otherwise it has to be
    // alive when a question is asked.
    QWidget* parent_;
};

} // namespace cartolux
