#pragma once

#include "common/BackgroundJob.h"
#include "library/RomFileList.h"
#include "shell/MenuTable.h"
#include "widgets/BackgroundWait.h"

#include <QList>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;
class QUrl;

namespace cartolux {

class AboutBox;
class ArchiveHeaderCache;
class DatFilesDialog;
class DatIndex;
enum class CopierHeaderChange;
class DriveList;
class FolderProgress;
class FolderTree;
class ListingDialog;
class OptionsDialog;
class PropertiesDialog;
class Prompter;
class RomInfoDialog;
class RomListLoader;
class RomListView;
class VerifyFolderDialog;
class CollectionReportDialog;
class DatRenameDialog;
class OrganizeDialog;
struct TargetProblem;
struct VerifiedTargets;
struct RenameStep;
struct VerifyOutcome;
struct VerifyTarget;

// Form1, the only top-level window: folder choice, the ROM list, menus, toolbar and status bar.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(Prompter& prompter, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up: centres the window, restores or writes the settings, opens the last folder, or
    // the folder given on the command line. That one is stored on the way out only when the
    // user moved to it: while the window stays there, the folder of the settings is kept.
    void Form1_Load(const std::optional<std::string>& givenFolder = std::nullopt);
    // The program is ending without its window being closed (a signal, the session's end).
    void Form1_Terminate();
    // A shutdown has run: the folder is stored and every event loop has been told to end.
    bool hasShutDown() const { return shutDown_; }

    // Starts loading the ROM list from File1 as it is, ending a load that runs; loadFinished()
    // tells its end.
    void LoadRomList();
    bool LoadingRomList() const;
    void ShowProperties();
    // Fills the ROM info dialog from the selected file and shows it on `tab` (a
    // RomInfoDialog::Tab); any failure while filling ends silently.
    void ShowRomInfo(int tab);
    void ShowListingDialog();
    // Tools > Verify folder...: every listed file, the results into the list's verify columns.
    void VerifyFolder();
    // Tools > "Verify selected...": the same for the selected rows.
    void VerifySelected();
    // Tools > "Fix checksum": one question naming how many files, then what was done and refused.
    void FixChecksumOfSelected();
    // Tools > "Undo last change": each selected file's last change taken back.
    void UndoLastChangeOfSelected();
    // Tools > "DAT files...".
    void ShowDatFiles();
    // Tools > Collection report...: the listed files against the DAT files set, read through
    // the verify dialog's background run for what the cache does not know.
    void ShowCollectionReport();
    // Tools > Rename to DAT names...: the selected files (or every file, without a selection)
    // given their DAT names after the plan is shown; the list is read again.
    void RenameToDatNames();
    // Tools > Organize collection...: a set built from the current folder and others, shown as
    // a plan first; the list is read again when the run changed files.
    void OrganizeCollection();
    // Saves the selected file without or with a copier header, as a new file.
    void SaveCopierHeaderChange(CopierHeaderChange change);
    void ShowOptions();
    void ShowAbout();
    // Help > "User Guide": the installed guide, in the desktop's viewer.
    void ShowUserGuide();
    // File > "Open Folder...": a folder chosen in a dialog opens as if chosen in the tree.
    void OpenFolder();
    void Refresh();
    void RunSelectedRom();
    // File > "Extract...": the selected ROM inside an archive to a new file of the user's choice.
    void ExtractSelectedRom();
    // File > "Apply patch..." and Tools > "Create patch..." for the selected ROM.
    enum class PatchStep { Apply, Create };
    void PatchSelectedRom(PatchStep step);
    const std::string& RomFolder() const { return romFolder_; }
    const RomFileList& File1() const { return fileList_; }

    // The commands of the menu items and buttons that call the ones above with a choice.
    void ShowRomTab();
    void ShowHeaderTab();
    void SaveWithoutCopierHeader();
    void SaveWithCopierHeader();
    void ApplyPatchToSelected();
    void CreatePatchFromSelected();
    void ShowLargeIcons();
    void ShowSmallIcons();
    void ShowList();
    void ShowDetails();
    void CloseWindow();
    void ToggleLookInsideArchives();
    // Tools > "Include subfolders": saved at once.
    void ToggleIncludeSubfolders();

    // The menus' handlers: the item at `index`, separators counted, runs as if clicked.
    void mnuFileItem(int index);
    void mnuViewItem(int index);
    void mnuToolsItem(int index);
    void mnuHelpItem(int index);
    void Toolbar1_ButtonClick(const QString& key);
    // The menu item that runs the command; nothing for one no menu has.
    QAction* menuAction(WindowCommand command) const;
    // The rows' right-click menu: the row commands of the menus, after Run.
    QMenu* rowMenu() const { return rowMenu_; }
    void ListView1_ColumnClick(int position);

    // The ROM list's loader, for tests that change how it reads a file.
    RomListLoader& romListLoader() { return *loader_; }
    // Where start-up opens a stored folder, as StartFolderFor finds it; runs on a thread of its
    // own, and a test puts a hung one in.
    using StartFolderFinding =
        std::function<std::string(const std::string& stored, const std::string& home)>;
    void setStartFolderFinding(StartFolderFinding finding) {
        startFolderFinding_ = std::move(finding);
    }
    // How a document opens in the desktop's viewer; a test records it instead.
    using DocumentOpening = std::function<bool(const QUrl& document)>;
    void setDocumentOpening(DocumentOpening opening) { documentOpening_ = std::move(opening); }

signals:
    // A load of the ROM list ended: complete, stopped by a file, or cancelled.
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QToolBar* Toolbar1;
    DriveList* Drive1;
    FolderTree* Dir1;
    RomListView* ListView1;
    QLabel* Label1;
    QProgressBar* ProgressBar1;
    QLabel* StatusPanel1;
    QLabel* StatusPanel2;
    OptionsDialog* Form3;
    PropertiesDialog* Form4 = nullptr; // made when first shown
    RomInfoDialog* Form5;
    ListingDialog* Form7 = nullptr;               // made when first shown
    VerifyFolderDialog* VerifyForm = nullptr;     // made when first shown
    DatFilesDialog* DatForm = nullptr;            // made when first shown
    CollectionReportDialog* ReportForm = nullptr; // made when first shown
    DatRenameDialog* RenameForm = nullptr;        // made when first shown
    OrganizeDialog* OrganizeForm = nullptr;       // made when first shown

    // The targets read on other threads behind the verify dialog's progress and Cancel.
    std::vector<VerifyOutcome> verifyInBackground(const std::vector<VerifyTarget>& targets);
    // The same for the files of the folder, with its subfolders' when they are included, found
    // on those threads as well.
    VerifiedTargets verifyFolderInBackground(FileChoice files);
    // Whether Tools > "Include subfolders" is checked.
    bool includesSubfolders() const;
    // The outcomes shown in the rows of their files and summed up in a message; those of files
    // in no row (of subfolders) only counted.
    void showVerification(const std::vector<VerifyOutcome>& outcomes,
                          const std::vector<TargetProblem>& problems);
    // The DAT files are read: their reading, when it still runs, waited for. False when the
    // user cancelled that wait.
    bool datsRead();
    // Whether DAT files are set; if not the user is told where to set them.
    bool datFilesSet();
    void keepVerificationThroughReload(const std::vector<RenameStep>& renamed);
    void tellJournalNotices();
    // The menus and the toolbar, each declared once as a table (MainWindowMenus.cpp).
    static std::span<const MenuTable> Menus();
    static std::span<const ToolbarRow> ToolbarButtons();
    void buildControls();
    void buildToolbar();
    void buildMenus();
    void buildStatusBar();
    void buildRowMenu();
    // Runs the row's command, or says in the status bar what it lacks.
    void runCommand(const MenuRow& row);
    // Why a command has nothing to act on, in the status bar for a while.
    void sayWhy(const QString& reason);
    void runMenuItem(std::size_t menu, int index);
    // The loader reads; the window shows its progress, its totals and where it stopped.
    void connectLoader();

    void Form1_Resize();
    // Points the drive list and the tree at a folder, as if chosen there.
    void goToFolder(const std::string& folder);
    void Drive1_Change();
    void Dir1_Change();
    // Reads File1 afresh as part of the load; File1 changes only once it is read whole.
    void ReadAndLoadRomList();
    void ShowPlatformError(int error);
    void Shutdown();
    // The layout the settings keep: window place, columns, sort and view mode, each part only
    // when it passed its checks.
    void restoreLayout();
    void saveLayout() const;

    void setViewMode(int mode);
    void checkViewItem(int mode);
    void setArchives(bool lookInside);
    // View > "Look inside zip and 7z archives": saved at once, and the rows read anew.
    void LookInsideArchives(bool lookInside);
    // The selected ROM when it is a loose file; for one inside an archive the refusal is told.
    std::optional<RomItem> selectedLooseRom();
    // Starts reading the DAT files of the settings, those that cannot be read left out; what
    // needs them waits for datsRead().
    void LoadDats();
    void VerifyItems(const std::vector<RomItem>& items);
    // The rows of these items read afresh from their files, after a change to them.
    void refreshRows(const std::vector<RomItem>& items);
    // Tells what a command on many files did: "VERB in N file(s)", and each refusal.
    void reportDone(const QString& verb, std::size_t done, const std::vector<std::string>& refused);
    // Several selected files saved without or with a copier header, or extracted, into one
    // folder chosen once, under the names each would be given beside its input.
    void SaveSelectedInto(CopierHeaderChange change);
    void ExtractSelectedInto();
    // The folder to write many files into; nothing when cancelled.
    std::optional<std::string> chooseOutputFolder();
    // Files written: when one lies in the folder shown, the list is read again to show it.
    void showNewFiles(const std::vector<std::string>& written);
    // The list read again, the row selected now selected again once it is read.
    void readAgainKeepingSelection();

    Prompter& prompter_;
    RomFileList fileList_;
    RomListLoader* loader_ = nullptr;
    std::unique_ptr<FolderProgress> loadProgress_;
    std::unique_ptr<FolderProgress> saveProgress_;
    std::string romFolder_;
    std::vector<std::pair<WindowCommand, QAction*>> commandActions_;
    QActionGroup* viewButtons_ = nullptr;
    AboutBox* Form2_ = nullptr;
    BackgroundWait wait_{this};
    QMenu* rowMenu_ = nullptr;
    std::shared_ptr<const DatIndex> dats_; // none without DAT files
    // The DAT files' reading while it has not been taken.
    std::optional<BackgroundJob<std::shared_ptr<const DatIndex>>> datLoad_;
    // What the open collection report was made with.
    std::shared_ptr<const DatIndex> reportDats_;
    // The row to select again once the list is read again.
    std::string keptSelection_;
    bool shutDown_ = false;
    QSize laidOutFrame_; // the outer size the last layout was for
    QWidget* statusPanels_ = nullptr;
    // While start-up points the tree at the stored folder, the folder a shutdown must store.
    std::optional<std::string> restoring_;
    // The given folder as the tree shows it, and the folder to store while the tree stays there.
    std::optional<std::pair<std::string, std::string>> givenFolder_;
    StartFolderFinding startFolderFinding_;
    DocumentOpening documentOpening_;
    // What the list and the listing read of archived ROMs; shared with reading threads that a
    // hung mount keeps beyond the window.
    std::shared_ptr<ArchiveHeaderCache> archiveHeaders_;
};

} // namespace cartolux
