/*
 * Answers the program's dialogs from queues the test fills beforehand, so no real dialog opens.
 * Each call first records what it was asked, then takes the front answer of its queue; an empty
 * queue gives the default. Opening one file, saving and saving a new file draw on one shared
 * queue, so its answers must be in the order the dialogs come.
 */
#include "support/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace cartolux::test {

namespace {

// A shutdown's QCoreApplication::exit() leaves every later event loop ending at once, until the
// application's own loop runs and clears that: it is run once, for no time at all.
void ResumeEventLoops() {
    QEventLoop probe;
    QTimer::singleShot(0, &probe, &QEventLoop::quit);
    // A loop that is barred from running returns -1 at once; otherwise the timer ends it with 0
    // and the application's loop need not run.
    if (probe.exec() != -1)
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
}

// A scripted nullopt is a cancel too, and unlike an empty script it uses up a turn.
std::optional<QString> NextAnswer(QList<std::optional<QString>>& script) {
    return script.isEmpty() ? std::nullopt : script.takeFirst();
}

} // namespace

ScriptedPrompter::ScriptedPrompter() {
    // Without an application there is no event loop to bring back.
    if (QCoreApplication::instance())
        ResumeEventLoops();
}

MessageAnswer ScriptedPrompter::message(const QString& text, const QString& title,
                                        MessageStyle style) {
    // Recorded before the callback, so whileShown can inspect this message, and answered after it,
    // so whileShown can still queue the answer.
    shown.append({text, title, style});
    if (whileShown)
        whileShown();
    return answers.isEmpty() ? MessageAnswer::Ok : answers.takeFirst();
}

std::optional<QString> ScriptedPrompter::openFile(const QString& fileName, const QString& filter) {
    openAsked.append({fileName, filter, false});
    return NextAnswer(fileAnswers);
}

QStringList ScriptedPrompter::openFiles(const QString& folder, const QString& filter) {
    openAsked.append({folder, filter, false});
    return filesAnswers.isEmpty() ? QStringList() : filesAnswers.takeFirst();
}

std::optional<QString> ScriptedPrompter::saveFile(const QString& fileName, const QString& filter) {
    saveAsked.append({fileName, filter, false});
    return NextAnswer(fileAnswers);
}

std::optional<QString> ScriptedPrompter::saveNewFile(const QString& fileName,
                                                     const QString& filter) {
    saveAsked.append({fileName, filter, true});
    return NextAnswer(fileAnswers);
}

std::optional<QString> ScriptedPrompter::chooseFolder(const QString& folder) {
    folderAsked.append({folder, QString(), false});
    return NextAnswer(folderAnswers);
}

std::optional<QString> ScriptedPrompter::chooseFont(const QString& faceName) {
    fontAsked.append({faceName, QString(), false});
    return NextAnswer(fontAnswers);
}

} // namespace cartolux::test
