// The main window's commands on every selected file, and the rows they leave true.
#include "archive/ArchiveExtraction.h"
#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "common/ErrorText.h"
#include "common/FileExists.h"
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
#include "widgets/BackgroundWait.h"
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
    // Keeps the order of the selection and lets the first ROM of an archive stand for it. Two ROMs
    // of one archive and a loose file give two items. The search runs over the files kept so far,
    // because the items already passed may have been moved from.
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

// Passes on the selection without OnePerFile, so two ROMs of one archive are both verified.
void MainWindow::VerifySelected() {
    const std::vector<RomItem> items = ListView1->selectedItems();
    if (!items.empty())
        VerifyItems(items);
}

// Asks once for the whole selection, runs the changes through ChangesAfterAsking, reads the rows
// again and then reports. An empty selection ends it before any question.
void MainWindow::FixChecksumOfSelected() {
    const std::vector<RomItem> items = OnePerFile(ListView1->selectedItems());
    if (items.empty() || !datsRead())
        return;
    if (prompter_.message(QStringLiteral("Fix the checksum of ") + FilesWords(items.size()) +
                              QStringLiteral("?"),
                          QStringLiteral("Warning"), MessageStyle::Question) != MessageAnswer::Ok)
        return;
    // Each change is a closure run later with the confirmation it is given. The refusal and the
    // path are worked out here and held by value, so the closure uses neither the window nor the
    // items. A ROM refused for its archive returns that refusal and FixChecksum isn't called.
    std::vector<ConfirmedChange> changes;
    for (const RomItem& item : items) {
        changes.push_back(
            [archived = ArchivedRomRefusal(romFolder_, item),
             path = ItemFilePath(romFolder_, item)](const ChangeConfirmation& confirm) {
                return archived ? archived : FixChecksum(path, std::nullopt, confirm);
            });
    }
    // A file that matches a DAT entry only as it is gets a question of its own.
    const std::vector<ChangeOutcome> outcomes = ChangesAfterAsking(
        prompter_, wait_, QStringLiteral("Fixing checksums..."), dats_, {}, changes);
    // The program can be ended while the wait or a question is up, so every command here tests
    // this before it goes on to the list or a message.
    if (shutDown_)
        return;
    // An empty outcome is a file done. A declined file is neither done nor refused: of five files
    // with three fixed, one declined and one refused, the report counts three and one.
    std::size_t done = 0;
    std::vector<std::string> refused;
    for (const ChangeOutcome& problem : outcomes) {
        if (!problem)
            ++done;
        else if (problem->kind != ChangeProblem::Kind::Declined)
            refused.push_back(problem->message);
    }
    refreshRows(items);
    // Every file declined, or the work cancelled before any: nothing to tell.
    if (done > 0 || !refused.empty())
        reportDone(QStringLiteral("Checksum fixed"), done, refused);
}

// Takes back the last change of each selected file in one job, then brings the list up to date in
// the cheapest way that is still right, and reports.
void MainWindow::UndoLastChangeOfSelected() {
    const std::vector<RomItem> items = OnePerFile(ListView1->selectedItems());
    if (items.empty() || !datsRead())
        return;
    // The job gets its own copy of the paths and so doesn't depend on romFolder_ or the selection
    // while it runs.
    std::vector<std::string> paths;
    for (const RomItem& item : items)
        paths.push_back(ItemFilePath(romFolder_, item));
    const std::optional<std::vector<UndoResult>> undone = wait_.run<std::vector<UndoResult>>(
        QStringLiteral("Undoing the last change..."),
        [paths](JobState& state) {
            std::vector<UndoResult> results;
            for (const std::string& path : paths) {
                // Cancelling is looked at between files only, so a file once begun is finished,
                // and those before it stay undone.
                if (state.cancelled())
                    break;
                results.push_back(TakeBackLastChange(path));
                // Renames go to the verify cache file by file, so a cancel before the next file
                // leaves none of them out.
                VerifyCache().carry(results.back().renamed);
                state.progress(results.size(), paths.size());
            }
            return results;
        },
        paths.size());
    if (!undone || shutDown_)
        return;
    // Two tallies: done counts the files whose undo met no problem, runFiles the parts undone
    // where a whole run was taken back. One selected file that takes back a run of twelve adds 1
    // to done and 12 to runFiles, and the report then gives 12.
    std::size_t done = 0;
    std::size_t runFiles = 0;
    bool namesChanged = false;
    std::vector<std::string> refused;
    for (const UndoResult& result : *undone) {
        for (const ChangeProblem& problem : result.problems)
            refused.push_back(problem.message);
        done += result.problems.empty() ? 1 : 0;
        runFiles += result.wholeRun ? result.undone.size() : 0;
        // Any undone part other than a change of bytes counts as a change of names. refreshRows
        // finds rows by name and would miss such a file, so the whole list is read again.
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

// Opens the chooser at the current ROM folder. No value means that no folder was chosen, and the
// callers then end without a word.
std::optional<std::string> MainWindow::chooseOutputFolder() {
    const std::optional<QString> chosen = prompter_.chooseFolder(PathText(romFolder_));
    if (!chosen)
        return std::nullopt;
    return PathBytes(*chosen);
}

namespace {

// What was written into a folder, and what was refused there with why.
struct WrittenInto {
    std::vector<std::string> written;
    std::vector<std::string> refused;
};

} // namespace

// Writes a changed copy of each selected file into a chosen folder. The files go through one by
// one, and a refusal doesn't stop the rest.
void MainWindow::SaveSelectedInto(CopierHeaderChange change) {
    const std::vector<RomItem> items = OnePerFile(ListView1->selectedItems());
    const std::optional<std::string> folder = chooseOutputFolder();
    if (!folder)
        return;
    std::vector<std::pair<std::string, ChangeOutcome>> inputs;
    // romFolder_ ends in a slash, so the file name can follow directly. The archive refusal is
    // looked up here, and the job only reads the result.
    for (const RomItem& item : items)
        inputs.push_back({romFolder_ + item.fileName, ArchivedRomRefusal(romFolder_, item)});
    const bool strip = change == CopierHeaderChange::Strip;
    const std::optional<WrittenInto> saved = wait_.run<WrittenInto>(
        strip ? QStringLiteral("Saving without copier header...")
              : QStringLiteral("Saving with copier header..."),
        [inputs, folder = *folder, change](JobState& state) {
            WrittenInto result;
            for (std::size_t i = 0; i < inputs.size() && !state.cancelled(); ++i) {
                const auto& [input, archived] = inputs[i];
                // Reported before the work, so files refused for their archive count towards the
                // progress too.
                state.progress(i + 1, inputs.size());
                if (archived) {
                    result.refused.push_back(archived->message);
                    continue;
                }
                const CopierToolResult saved =
                    SaveWithCopierHeaderChangeInto(input, folder, change);
                // Only Written counts as saved; every other kind is listed with its message.
                if (saved.kind == CopierToolResult::Kind::Written)
                    result.written.push_back(saved.output);
                else
                    result.refused.push_back(saved.message);
            }
            return result;
        },
        inputs.size());
    if (!saved || shutDown_)
        return;
    showNewFiles(saved->written);
    reportDone(strip ? QStringLiteral("Saved without copier header")
                     : QStringLiteral("Saved with copier header"),
               saved->written.size(), saved->refused);
}

// The ROMs inside archives among the selected; a loose file has nothing to extract.
void MainWindow::ExtractSelectedInto() {
    // Not reduced to one per file, because each ROM in an archive is extracted by itself.
    std::vector<RomItem> items = ListView1->selectedItems();
    std::erase_if(items, [](const RomItem& item) { return !item.entry; });
    // Tested before the folder is asked for, so the user doesn't choose one for nothing.
    if (items.empty())
        return sayWhy(QStringLiteral("None of the selected ROMs is inside an archive."));
    const std::optional<std::string> folder = chooseOutputFolder();
    if (!folder)
        return;
    // Gives the folder exactly one closing slash: "/tmp/out" becomes "/tmp/out/", and "/" stays as
    // it is. An empty folder stays empty, since a slash would turn it into the root. The test for
    // empty comes first because back() is undefined on an empty string.
    const std::string place = folder->empty() || folder->back() == '/' ? *folder : *folder + "/";
    std::vector<std::pair<std::string, ArchiveEntry>> entries;
    // Every item left has an entry, since the others were erased above, so it can be dereferenced
    // here.
    for (const RomItem& item : items)
        entries.push_back({ItemFilePath(romFolder_, item), *item.entry});
    const std::optional<WrittenInto> extracted = wait_.run<WrittenInto>(
        QStringLiteral("Extracting..."),
        [entries, place](JobState& state) {
            WrittenInto result;
            for (std::size_t i = 0; i < entries.size() && !state.cancelled(); ++i) {
                const auto& [archive, entry] = entries[i];
                const std::string target = place + ExtractedFileName(entry.name);
                // Zero means extracted. Any other value is the error that goes into the refusal,
                // and the loop moves on to the next entry.
                if (const int error = ExtractArchiveEntry(archive, entry, target))
                    result.refused.push_back(WriteErrorMessage(target, error));
                else
                    result.written.push_back(target);
                state.progress(i + 1, entries.size());
            }
            return result;
        },
        entries.size());
    if (!extracted || shutDown_)
        return;
    showNewFiles(extracted->written);
    reportDone(QStringLiteral("Extracted"), extracted->written.size(), extracted->refused);
}

void MainWindow::showNewFiles(const std::vector<std::string>& written) {
    // The part up to and including the last slash is the file's folder. With the ROM folder
    // "/roms/", "/roms/a.sfc" matches and "/roms/sub/a.sfc" doesn't. One match is enough to read
    // the list again; files written elsewhere leave it alone.
    const bool shown = std::any_of(written.begin(), written.end(), [this](const std::string& file) {
        return file.substr(0, file.rfind('/') + 1) == romFolder_;
    });
    if (shown)
        readAgainKeepingSelection();
}

// Shows one message with both counts and the reasons. With twelve refusals it counts twelve, names
// the first ten and ends with "...".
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

namespace {

// A changed file read again: its row, and its dump checked again when its row was verified.
struct FreshRow {
    // The key to the row. A row number would not do, as the list can change while the job runs.
    std::string winName;
    std::optional<RomListReading> reading;
    std::optional<VerifyOutcome> verify;
};

} // namespace

// Works in three steps: note which rows to read, read their files in a job that uses only copies,
// then write the results into the rows found by name.
void MainWindow::refreshRows(const std::vector<RomItem>& items) {
    RomListModel* rows = ListView1->rows();
    std::unordered_map<std::string, int> rowOf;
    for (int row = 0; row < rows->rowCount(); ++row)
        rowOf.emplace(rows->item(row).winName, row);
    // A row verified before shows what the file holds now.
    std::vector<std::pair<RomItem, bool>> toRead;
    // Items no longer listed are dropped. Whether the row was verified is noted here, so the job
    // needn't ask the model.
    for (const RomItem& item : items) {
        if (const auto index = rowOf.find(item.winName); index != rowOf.end())
            toRead.push_back({item, rows->verification(index->second).has_value()});
    }
    const std::optional<std::vector<FreshRow>> fresh = wait_.run<std::vector<FreshRow>>(
        QStringLiteral("Reading the changed files..."),
        [toRead, folder = romFolder_](JobState& state) {
            std::vector<FreshRow> read;
            for (const auto& [item, verified] : toRead) {
                if (state.cancelled())
                    break;
                int error = 0;
                FreshRow row{item.winName, ReadRomListRow(folder, item, error), std::nullopt};
                // Only loose files are checked again; a ROM inside an archive keeps the
                // verification its row has. A check that gives no result leaves verify empty, and
                // the row then keeps its cells too.
                if (verified && !item.entry) {
                    VerifyOutcome outcome{ItemPath(folder, item), std::nullopt, 0};
                    outcome.check = CheckDumpFile(ItemFilePath(folder, item), outcome.error);
                    if (outcome.check)
                        row.verify = std::move(outcome);
                }
                read.push_back(std::move(row));
                state.progress(read.size(), toRead.size());
            }
            return read;
        },
        toRead.size());
    if (!fresh || shutDown_)
        return;
    // The rows as they are now: the list may have been read again meanwhile.
    rowOf.clear();
    for (int row = 0; row < rows->rowCount(); ++row)
        rowOf.emplace(rows->item(row).winName, row);
    for (const FreshRow& row : *fresh) {
        const auto index = rowOf.find(row.winName);
        // The row may be gone by now, or its file may not have been readable; the list is then
        // left as it is.
        if (index == rowOf.end() || !row.reading)
            continue;
        // Starts from the cells the row has now, so updateRow gets them back unchanged unless
        // there is a new check. A row that has lost its verification meanwhile stays without one.
        std::optional<RomListModel::VerifyCells> verify = rows->verification(index->second);
        if (verify && row.verify)
            verify = VerifyCellTexts(*row.verify, dats_.get());
        rows->updateRow(index->second, row.reading->cells, row.reading->secondOpinion,
                        std::move(verify));
    }
}

} // namespace cartolux
