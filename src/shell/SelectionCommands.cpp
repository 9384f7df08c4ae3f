// The main window's commands on every selected file, and the rows they leave true.
#include "archive/ArchiveExtraction.h"
#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "common/ErrorText.h"
#include "common/SummaryText.h"
#include "dialogs/ChangeQuestion.h"
#include "dialogs/CopierHeaderSave.h"
#include "edit/ArchivedRomRefusal.h"
#include "edit/ChangeUndo.h"
#include "edit/ChecksumFixer.h"
#include "library/RomListRow.h"
#include "shell/MainWindow.h"
#include "verify/DumpCheck.h"
#include "verify/VerifyCache.h"
#include "verify/VerifyTexts.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

#include <QLocale>
#include <cerrno>
#include <unordered_map>

namespace cartolux {

namespace {

// So many refusals are named in a summary; the rest are counted.
constexpr std::size_t kNamedRefusals = 10;

QString FilesWords(std::size_t count) {
    return QString::fromStdString(FilesText(count));
}

// One item per file: the ROMs of an archive are one file to change.
std::vector<RomItem> OnePerFile(std::vector<RomItem> items) {
    std::vector<RomItem> files;
    for (RomItem& item : items) {
        const bool seen = std::any_of(files.begin(), files.end(), [&](const RomItem& file) {
            return file.fileName == item.fileName;
        });
        if (!seen)
            files.push_back(std::move(item));
    }
    return files;
}

} // namespace

void MainWindow::VerifySelected() {
    const std::vector<RomItem> items = ListView1->selectedItems();
    if (!items.empty())
        VerifyItems(items);
}

void MainWindow::FixChecksumOfSelected() {
    const std::vector<RomItem> items = OnePerFile(ListView1->selectedItems());
    if (items.empty())
        return;
    if (prompter_.message(QStringLiteral("Fix the checksum of ") + FilesWords(items.size()) +
                              QStringLiteral("?"),
                          QStringLiteral("Warning"), MessageStyle::Question) != MessageAnswer::Ok)
        return;
    std::size_t done = 0;
    std::vector<std::string> refused;
    for (const RomItem& item : items) {
        // A file that matches a DAT entry only as it is gets a question of its own.
        ChangeOutcome problem = ArchivedRomRefusal(romFolder_, item);
        if (!problem)
            problem = ChangeAfterAsking(
                prompter_, dats_.get(), {}, [&](const ChangeConfirmation& confirm) {
                    return FixChecksum(ItemFilePath(romFolder_, item), std::nullopt, confirm);
                });
        if (!problem)
            ++done;
        else if (problem->kind != ChangeProblem::Kind::Declined)
            refused.push_back(problem->message);
    }
    refreshRows(items);
    reportDone(QStringLiteral("Checksum fixed"), done, refused);
}

void MainWindow::UndoLastChangeOfSelected() {
    const std::vector<RomItem> items = OnePerFile(ListView1->selectedItems());
    if (items.empty())
        return;
    std::size_t done = 0;
    std::size_t runFiles = 0;
    bool namesChanged = false;
    std::vector<std::string> refused;
    for (const RomItem& item : items) {
        const UndoResult result = TakeBackLastChange(ItemFilePath(romFolder_, item));
        VerifyCache().carry(result.renamed);
        for (const ChangeProblem& problem : result.problems)
            refused.push_back(problem.message);
        done += result.problems.empty() ? 1 : 0;
        runFiles += result.wholeRun ? result.undone.size() : 0;
        namesChanged = namesChanged || std::any_of(result.undone.begin(), result.undone.end(),
                                                   [](const UndonePart& part) {
                                                       return part.kind != ChangeKind::Bytes;
                                                   });
    }
    // A file named back, or a run's files moved, are other rows now.
    if (namesChanged)
        ReadAndLoadRomList();
    else
        refreshRows(items);
    // One file undone needs no word; one refused is told as it is; a run says what it took.
    if (runFiles > 0)
        reportDone(QStringLiteral("Run taken back"), runFiles, refused);
    else if (items.size() == 1 && !refused.empty())
        prompter_.message(PathText(refused.front()), QStringLiteral("Warning"),
                          MessageStyle::Information);
    else if (items.size() > 1)
        reportDone(QStringLiteral("Last change undone"), done, refused);
}

std::optional<std::string> MainWindow::chooseOutputFolder() {
    const std::optional<QString> chosen = prompter_.chooseFolder(PathText(romFolder_));
    if (!chosen)
        return std::nullopt;
    return PathBytes(*chosen);
}

void MainWindow::SaveSelectedInto(CopierHeaderChange change) {
    const std::vector<RomItem> items = OnePerFile(ListView1->selectedItems());
    const std::optional<std::string> folder = chooseOutputFolder();
    if (!folder)
        return;
    std::vector<std::string> written;
    std::vector<std::string> refused;
    for (const RomItem& item : items) {
        if (const ChangeOutcome archived = ArchivedRomRefusal(romFolder_, item)) {
            refused.push_back(archived->message);
            continue;
        }
        const CopierToolResult result =
            SaveWithCopierHeaderChangeInto(romFolder_ + item.fileName, *folder, change);
        if (result.kind == CopierToolResult::Kind::Written)
            written.push_back(result.output);
        else
            refused.push_back(result.message);
    }
    showNewFiles(written);
    reportDone(change == CopierHeaderChange::Strip ? QStringLiteral("Saved without copier header")
                                                   : QStringLiteral("Saved with copier header"),
               written.size(), refused);
}

// The ROMs inside archives among the selected; a loose file has nothing to extract.
void MainWindow::ExtractSelectedInto() {
    std::vector<RomItem> items = ListView1->selectedItems();
    std::erase_if(items, [](const RomItem& item) { return !item.entry; });
    if (items.empty())
        return;
    const std::optional<std::string> folder = chooseOutputFolder();
    if (!folder)
        return;
    const std::string place = folder->empty() || folder->back() == '/' ? *folder : *folder + "/";
    std::vector<std::string> written;
    std::vector<std::string> refused;
    for (const RomItem& item : items) {
        const std::string target = place + ExtractedFileName(item.entry->name);
        if (const int error =
                ExtractArchiveEntry(ItemFilePath(romFolder_, item), *item.entry, target))
            refused.push_back(WriteErrorMessage(target, error));
        else
            written.push_back(target);
    }
    showNewFiles(written);
    reportDone(QStringLiteral("Extracted"), written.size(), refused);
}

void MainWindow::showNewFiles(const std::vector<std::string>& written) {
    const bool shown = std::any_of(written.begin(), written.end(), [this](const std::string& file) {
        return file.substr(0, file.rfind('/') + 1) == romFolder_;
    });
    if (shown)
        ReadAndLoadRomList();
}

void MainWindow::reportDone(const QString& verb, std::size_t done,
                            const std::vector<std::string>& refused) {
    QString text = verb + QStringLiteral(" in ") + FilesWords(done) + QStringLiteral(".");
    if (!refused.empty())
        text += QStringLiteral("\nRefused: ") + FilesWords(refused.size()) + QStringLiteral(".");
    for (std::size_t i = 0; i < refused.size() && i < kNamedRefusals; ++i)
        text += QStringLiteral("\n") + PathText(refused[i]);
    if (refused.size() > kNamedRefusals)
        text += QStringLiteral("\n...");
    prompter_.message(text, QStringLiteral("Warning"), MessageStyle::Information);
}

void MainWindow::refreshRows(const std::vector<RomItem>& items) {
    RomListModel* rows = ListView1->rows();
    // Each row found once, however many of a large list were changed.
    std::unordered_map<std::string, int> rowOf;
    for (int row = 0; row < rows->rowCount(); ++row)
        rowOf.emplace(rows->item(row).winName, row);
    for (const RomItem& item : items) {
        const auto index = rowOf.find(item.winName);
        int error = 0;
        const std::optional<RomListReading> reading = ReadRomListRow(romFolder_, item, error);
        if (index == rowOf.end() || !reading)
            continue;
        std::optional<RomListModel::VerifyCells> verify = rows->verification(index->second);
        // A row verified before shows what the file holds now.
        if (verify) {
            VerifyOutcome outcome{ItemPath(romFolder_, item), std::nullopt, 0};
            if (!item.entry)
                outcome.check = CheckDumpFile(ItemFilePath(romFolder_, item), outcome.error);
            if (outcome.check)
                verify = VerifyCellTexts(outcome, dats_.get());
        }
        rows->updateRow(index->second, reading->cells, reading->secondOpinion, std::move(verify));
    }
}

} // namespace cartolux
