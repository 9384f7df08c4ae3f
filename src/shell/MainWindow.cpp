#include "shell/MainWindow.h"

#include "archive/ArchiveExtraction.h"
#include "archive/ArchiveHeaderCache.h"
#include "browser/RomListLoader.h"
#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "common/AnswerWithin.h"
#include "common/ConfigDirectory.h"
#include "common/ErrorText.h"
#include "common/EscapedText.h"
#include "common/FreeFileName.h"
#include "common/ProfileFile.h"
#include "common/Settings.h"
#include "common/StartFolder.h"
#include "dat/DatIndex.h"
#include "dat/DatSetting.h"
#include "dialogs/CollectionReportDialog.h"
#include "dialogs/CopierHeaderSave.h"
#include "dialogs/DatFilesDialog.h"
#include "dialogs/DatRenameDialog.h"
#include "dialogs/ListingDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/OrganizeDialog.h"
#include "dialogs/PatchSave.h"
#include "dialogs/PropertiesDialog.h"
#include "dialogs/RomInfoDialog.h"
#include "dialogs/VerifyFolderDialog.h"
#include "edit/ArchivedRomRefusal.h"
#include "edit/ChangeJournal.h"
#include "edit/DatRename.h"
#include "edit/JournalNotice.h"
#include "launch/ExecuterProgram.h"
#include "launch/RunRom.h"
#include "library/RomItemPatch.h"
#include "library/RomListRow.h"
#include "library/StatusTexts.h"
#include "shell/AboutBox.h"
#include "shell/DriveList.h"
#include "shell/DroppedFolder.h"
#include "shell/FolderProgress.h"
#include "shell/FolderTree.h"
#include "verify/CollectionReport.h"
#include "verify/DumpTargets.h"
#include "verify/VerifySummary.h"
#include "verify/VerifyTexts.h"
#include "views/CollectionRows.h"
#include "views/MainLayout.h"
#include "views/SavedLayout.h"
#include "widgets/Icons.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QSizeGrip>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

namespace cartolux {

namespace {

constexpr int kDesignWidth = 9390;
constexpr int kDesignHeight = 6315;
constexpr int kStatusHeight = 270;
constexpr std::chrono::milliseconds kStartFolderWait{1000};

char DecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point.at(0).unicode() < 0x80 ? point.at(0).toLatin1() : '.';
}

} // namespace

MainWindow::MainWindow(Prompter& prompter, QWidget* parent)
    : QMainWindow(parent)
    , prompter_(prompter)
    , startFolderFinding_(StartFolderFor)
    , documentOpening_([](const QUrl& document) { return QDesktopServices::openUrl(document); })
    , archiveHeaders_(std::make_shared<ArchiveHeaderCache>()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Cartolux"));
    setWindowIcon(ApplicationIcon());
    setAcceptDrops(true);
    buildControls();
    buildToolbar();
    buildMenus();
    buildStatusBar();
    buildRowMenu();
    connectLoader();
    // Escape ends a load that storage keeps waiting, with the rows read so far, or the folder's
    // reading with none.
    auto* cancelLoad = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancelLoad->setObjectName(QStringLiteral("CancelLoad"));
    connect(cancelLoad, &QShortcut::activated, loader_, &RomListLoader::cancel);
    Form3 = new OptionsDialog(this, prompter_, ListView1->font().family());
    connect(Form3, &OptionsDialog::listFaceChosen, this, [this](const QString& face) {
        // Only the face changes; the list keeps its size and style.
        QFont font = ListView1->font();
        font.setFamily(face);
        ListView1->setFont(font);
    });
    Form5 = new RomInfoDialog(this, prompter_);
    // The row of the file the editor changed shows what it holds now.
    connect(Form5, &RomInfoDialog::fileChanged, this, [this] {
        if (const std::optional<RomItem> item = ListView1->selectedItem())
            refreshRows({*item});
    });
    resize(TwipsRect(this, 0, 0, kDesignWidth, kDesignHeight).size());
    tellJournalNotices();
}

MainWindow::~MainWindow() = default;

// What the change journal tells once (a damaged journal set aside) goes to standard error as
// everywhere, and to the window, whichever thread the change ran on.
void MainWindow::tellJournalNotices() {
    SetJournalNoticeHandler([window = QPointer<MainWindow>(this)](const std::string& message) {
        std::fprintf(stderr, "cartolux: %s\n", EscapedText(message).c_str());
        if (!window)
            return;
        QMetaObject::invokeMethod(
            window.data(),
            [window, text = PathText(message)] {
                if (window)
                    window->prompter_.message(text, QStringLiteral("Warning"),
                                              MessageStyle::Information);
            },
            Qt::QueuedConnection);
    });
}

void MainWindow::connectLoader() {
    loadProgress_ = std::make_unique<FolderProgress>(this, Label1, ProgressBar1,
                                                     QStringLiteral("Loading ROMs..."));
    saveProgress_ = std::make_unique<FolderProgress>(this, Label1, ProgressBar1,
                                                     QStringLiteral("      Saving File..."));
    fileList_.setArchiveHeaders(archiveHeaders_);
    loader_ = new RomListLoader(ListView1->rows(), archiveHeaders_, this);
    connect(loader_, &RomListLoader::progressed, this,
            [this](int index, int count) { loadProgress_->show(index, count); });
    connect(loader_, &RomListLoader::progressEnded, this, [this] { loadProgress_->hide(); });
    connect(loader_, &RomListLoader::completed, this,
            [this](std::size_t files, std::uint64_t bytes) {
                StatusPanel1->setText(QString::fromStdString(FileCountText(files)));
                StatusPanel2->setText(
                    QString::fromStdString(FolderSizeText(bytes, DecimalSeparator())));
            });
    connect(loader_, &RomListLoader::failed, this, [this](const QString& message) {
        prompter_.message(message, QStringLiteral("Error"), MessageStyle::Critical);
    });
    connect(loader_, &RomListLoader::finished, this, [this] {
        if (!keptSelection_.empty())
            (void)ListView1->selectNamed(std::exchange(keptSelection_, std::string()));
        emit loadFinished();
    });
    // The folder's list and the folder its rows are read from change together, once read whole.
    connect(loader_, &RomListLoader::listRead, this, [this](const RomFileList& list) {
        fileList_ = list;
        romFolder_ = RomFolderOf(list.path());
    });
}

void MainWindow::buildControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);

    Drive1 = new DriveList(client);
    Drive1->setGeometry(TwipsRect(this, 20, 480, 2415, 315));
    // On this desktop a list box is heard by its caption, and the drive list has none on
    // screen: an unshown one names it.
    auto* driveCaption = new QLabel(QStringLiteral("Drive:"), client);
    driveCaption->setBuddy(Drive1);
    driveCaption->hide();

    Dir1 = new FolderTree(client);
    Dir1->setGeometry(TwipsRect(this, 20, 840, 2415, 3405));
    connect(Dir1, &FolderTree::changed, this, &MainWindow::Dir1_Change);
    connect(Dir1, &FolderTree::refused, this, &MainWindow::ShowPlatformError);
    Drive1->setDriveOfPath(PathText(Dir1->path()));
    connect(Drive1, &QComboBox::currentIndexChanged, this, &MainWindow::Drive1_Change);

    ListView1 = new RomListView(client);
    ListView1->setGeometry(TwipsRect(this, 2520, 480, 6855, 5535));
    connect(ListView1, &RomListView::columnClick, this, &MainWindow::ListView1_ColumnClick);
    // What a file manager does with a file: Enter or a double-click runs it, as "run" does.
    connect(ListView1, &RomListView::rowActivated, this, &MainWindow::RunSelectedRom);

    Label1 = new QLabel(QStringLiteral("Loading ROMs..."), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(TwipsRect(this, 4400, 120, 1200, 255));
    Label1->hide();

    ProgressBar1 = new QProgressBar(client);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(TwipsRect(this, 5700, 100, 2805, 255));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    // Its caption, "Loading ROMs..." or "Saving File...", names it for a screen reader.
    Label1->setBuddy(ProgressBar1);
}

void MainWindow::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setFixedHeight(TwipsRect(this, 0, 0, 0, kStatusHeight).height());
    // The panels keep their design widths and are clipped by a narrow window, as the design
    // has it, instead of forcing the window wider. They fill the bar outside its layout, as
    // the room that keeps above its widgets would leave a bar of this height no room for text.
    statusPanels_ = new QWidget(bar);
    QWidget* panels = statusPanels_;
    panels->setFixedHeight(bar->height());
    bar->installEventFilter(this);

    const int first = TwipsRect(this, 0, 0, 4000, 0).width();
    const int second = TwipsRect(this, 0, 0, 10000, 0).width();
    StatusPanel1 = new QLabel(panels);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setGeometry(0, 0, first, panels->height());
    StatusPanel2 = new QLabel(panels);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    StatusPanel2->setGeometry(first + 2, 0, second, panels->height());
    for (QLabel* panel : {StatusPanel1, StatusPanel2}) {
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setIndent(3);
    }
    if (auto* grip = bar->findChild<QSizeGrip*>())
        grip->setAccessibleName(QStringLiteral("Resize the window"));
    // A hint is shown where the panels are, for as long as it lasts.
    connect(bar, &QStatusBar::messageChanged, panels,
            [panels](const QString& message) { panels->setVisible(message.isEmpty()); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == statusBar() && event->type() == QEvent::Resize) {
        // Up to the size grip, which stays usable.
        const QSizeGrip* grip = statusBar()->findChild<QSizeGrip*>();
        statusPanels_->resize(grip && grip->isVisible() ? grip->x() : statusBar()->width(),
                              statusBar()->height());
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::Form1_Load(const std::optional<std::string>& givenFolder) {
    CentreOnScreen(this);
    const Settings shown{Form3->executerSettings(), Dir1->path()};
    std::string notice;
    if (const std::optional<Settings> stored =
            RestoreOrWriteDefaults(SettingsFile(), shown, notice)) {
        // A stored folder on a hung mount never answers: it is then opened as stored, and its
        // load waits with its caption up, to be cancelled.
        const std::string folder =
            AnswerWithin<std::string>(kStartFolderWait, [find = startFolderFinding_,
                                                         stored = stored->romFolder,
                                                         home = PathBytes(QDir::homePath())] {
                return find(stored, home);
            }).value_or(stored->romFolder);
        // While the drive list and the tree move, nothing loads; a shutdown meanwhile stores
        // the folder being restored.
        restoring_ = folder;
        Drive1->setDriveOfPath(PathText(folder));
        // A folder that cannot be opened leaves the tree where it started.
        (void)Dir1->setPath(folder);
        restoring_.reset();
        Form3->setExecuterSettings(stored->executer);
        LoadDats();
    } else if (!notice.empty()) {
        std::fprintf(stderr, "%s\n", notice.c_str());
    }
    if (shutDown_)
        return;
    if (givenFolder) {
        const std::string kept = Dir1->path();
        Drive1->setDriveOfPath(PathText(*givenFolder));
        if (Dir1->setPath(*givenFolder) == 0)
            givenFolder_ = {Dir1->path(), kept};
    }
    restoreLayout();
    setArchives(ReadArchivesSetting(SettingsFile()));
    menuAction(&MainWindow::ToggleIncludeSubfolders)
        ->setChecked(ReadSubfoldersSetting(SettingsFile()));
    Form5->fillLicenseeChoices();
    // The folder is read and loaded once, wherever the drive list and the tree moved above.
    ReadAndLoadRomList();
}

void MainWindow::Shutdown() {
    if (shutDown_)
        return;
    shutDown_ = true;
    loader_->cancel();
    saveLayout();
    // The program ends whatever happens; a folder that cannot be stored is only not restored.
    std::string folder = restoring_.value_or(Dir1->path());
    if (givenFolder_ && folder == givenFolder_->first)
        folder = givenFolder_->second;
    (void)WriteSetting(SettingsFile(), setting::kRomFolder, folder);
    // Ends the modal loops as well: a message box up now closes unanswered (as Cancel), and the
    // handler that opened it returns into a loop that ends at once.
    QCoreApplication::exit(0);
}

void MainWindow::restoreLayout() {
    const SavedLayout layout = ReadSavedLayout(SettingsFile(), kColumnNames);
    // A place on no screen of this session stays centred.
    if (layout.window) {
        const QRect place(layout.window->x, layout.window->y, layout.window->width,
                          layout.window->height);
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (std::any_of(screens.begin(), screens.end(), [&place](const QScreen* screen) {
                return screen->availableGeometry().intersects(place);
            }))
            setGeometry(place);
    }
    if (layout.maximized.value_or(false))
        setWindowState(windowState() | Qt::WindowMaximized);
    // A column the layout does not know keeps what it has.
    if (layout.columns) {
        std::vector<ColumnLayout> columns = ListView1->columnLayout();
        for (std::size_t column = 0; column < columns.size(); ++column) {
            if (const std::optional<ColumnLayout>& saved = layout.columns->at(column))
                columns[column] = *saved;
        }
        ListView1->setColumnLayout(columns);
    }
    if (layout.order)
        ListView1->setColumnOrder(*layout.order);
    if (layout.sort)
        ListView1->sortBy(layout.sort->column,
                          layout.sort->descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (layout.viewMode)
        setViewMode(*layout.viewMode);
}

void MainWindow::saveLayout() const {
    const QRect place = normalGeometry();
    const std::vector<ColumnLayout> columns = ListView1->columnLayout();
    SavedLayout layout{WindowPlace{place.x(), place.y(), place.width(), place.height()},
                       isMaximized(),
                       std::vector<std::optional<ColumnLayout>>(columns.begin(), columns.end()),
                       ListView1->columnOrder(),
                       std::nullopt,
                       static_cast<int>(ListView1->mode())};
    if (ListView1->sorted())
        layout.sort = ListSort{ListView1->sortKey(), ListView1->sortOrder() == Qt::DescendingOrder};
    // A layout that cannot be stored is only not restored.
    (void)WriteSavedLayout(SettingsFile(), layout, kColumnNames);
}

void MainWindow::Form1_Terminate() {
    Shutdown();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    Shutdown();
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form1_Resize();
}

// The window manager frames the window only after it is first shown and moves it to do so; the
// layout follows the outer size from then on, as every later resize does.
void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (frameGeometry().size() != laidOutFrame_)
        Form1_Resize();
}

// A folder dropped from a file manager opens as if chosen in the tree.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedFolder(event->mimeData()))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const std::optional<std::string> folder = DroppedFolder(event->mimeData());
    if (!folder)
        return;
    event->acceptProposedAction();
    goToFolder(*folder);
}

void MainWindow::OpenFolder() {
    if (const std::optional<QString> chosen = prompter_.chooseFolder(PathText(Dir1->path())))
        goToFolder(PathBytes(*chosen));
}

void MainWindow::goToFolder(const std::string& folder) {
    Drive1->setDriveOfPath(PathText(folder));
    if (const int error = Dir1->setPath(folder))
        ShowPlatformError(error);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        Form1_Resize();
}

void MainWindow::Form1_Resize() {
    if (isMinimized())
        return;
    laidOutFrame_ = frameGeometry().size();
    const double dpi = LogicalDpi(this);
    const MainLayout layout = MainLayoutFor(PixelsToTwips(frameGeometry().width(), dpi),
                                            PixelsToTwips(frameGeometry().height(), dpi));
    if (layout.listHeight)
        ListView1->resize(ListView1->width(), TwipsToPixels(*layout.listHeight, dpi));
    if (layout.listWidth)
        ListView1->resize(TwipsToPixels(*layout.listWidth, dpi), ListView1->height());
    if (layout.treeHeight)
        Dir1->resize(Dir1->width(), TwipsToPixels(*layout.treeHeight, dpi));
}

void MainWindow::Drive1_Change() {
    if (const int error = Dir1->setPath(PathBytes(Drive1->drive())))
        ShowPlatformError(error);
}

void MainWindow::ShowPlatformError(int error) {
    prompter_.message(QString::fromStdString(ErrorCodeText(error)), QStringLiteral("Error"),
                      MessageStyle::Critical);
}

void MainWindow::Dir1_Change() {
    // Start-up reads and loads its folder once, after the drive list and the tree have moved.
    if (restoring_)
        return;
    ReadAndLoadRomList();
}

void MainWindow::LoadRomList() {
    // The program is ending: nothing more is read.
    if (shutDown_)
        return;
    romFolder_ = RomFolderOf(Dir1->path());
    loader_->load(romFolder_, fileList_);
}

// The folder is read with the files, off the window's thread: a hung mount holds the load,
// never the window.
void MainWindow::ReadAndLoadRomList() {
    if (shutDown_)
        return;
    loader_->readAndLoad(RomFolderOf(Dir1->path()), Dir1->path(), fileList_.archives());
}

bool MainWindow::LoadingRomList() const {
    return loader_->loading();
}

// One sort order for the whole list, flipped on every click, whichever column it is on.
void MainWindow::ListView1_ColumnClick(int position) {
    ListView1->sortBy(position - 1, ListView1->sortOrder() == Qt::DescendingOrder
                                        ? Qt::AscendingOrder
                                        : Qt::DescendingOrder);
}

void MainWindow::Refresh() {
    repaint();
    ReadAndLoadRomList();
}

void MainWindow::ShowAbout() {
    if (!Form2_)
        Form2_ = new AboutBox(this);
    CentreOnScreen(Form2_);
    Form2_->exec();
}

namespace {

QString ReadingCaption(const RomItem& item) {
    return QStringLiteral("Reading ") + PathText(item.winName) + QStringLiteral("...");
}

} // namespace

// Installed in share/cartolux/guide beside the program's bin folder; the build tree has it in
// the same place.
void MainWindow::ShowUserGuide() {
    const QString guide =
        QDir::cleanPath(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/../share/cartolux/guide/user-guide.html"));
    QString problem;
    if (!QFileInfo::exists(guide))
        problem = QStringLiteral("The user guide is not installed: ") + guide;
    else if (!documentOpening_(QUrl::fromLocalFile(guide)))
        problem = QStringLiteral("No program of the desktop opens the user guide: ") + guide;
    if (!problem.isEmpty())
        prompter_.message(problem, QStringLiteral("Error"), MessageStyle::Critical);
}

// The dialog opens once its facts are read; a file that cannot be read leaves it unshown.
void MainWindow::ShowProperties() {
    const std::optional<RomItem> item = ListView1->selectedItem();
    if (!item || !datsRead())
        return;
    using Reading = PropertiesDialog::Reading;
    const std::optional<std::optional<Reading>> reading = wait_.run<std::optional<Reading>>(
        ReadingCaption(*item),
        [folder = romFolder_, item = *item, dats = dats_, headers = archiveHeaders_](JobState&) {
            return PropertiesDialog::Read(folder, item, dats.get(), headers.get());
        });
    if (!reading || !*reading || shutDown_)
        return;
    if (!Form4)
        Form4 = new PropertiesDialog(this);
    CentreOnScreen(Form4);
    Form4->fill(**reading);
    Form4->exec();
}

void MainWindow::ShowRomInfo(int tab) {
    const std::optional<RomItem> item = ListView1->selectedItem();
    if (!item || !datsRead())
        return;
    using Reading = RomInfoDialog::Reading;
    const std::optional<std::optional<Reading>> reading = wait_.run<std::optional<Reading>>(
        ReadingCaption(*item),
        [folder = romFolder_, item = *item, dats = dats_, headers = archiveHeaders_](JobState&) {
            return RomInfoDialog::Read(folder, item, dats.get(), headers.get());
        });
    if (!reading || !*reading || shutDown_)
        return;
    Form5->fill(**reading, dats_);
    CentreOnScreen(Form5);
    Form5->showTab(static_cast<RomInfoDialog::Tab>(tab));
    Form5->exec();
}

void MainWindow::ShowListingDialog() {
    if (!Form7)
        Form7 = new ListingDialog(
            {[this] {
                 // The folder File1 was read from, not one chosen
                 // since whose reading has not ended.
                 return ListingFolder{romFolder_, fileList_.items(), fileList_.path(),
                                      fileList_.error(), archiveHeaders_};
             },
             this, [this](int index, int count) { saveProgress_->show(index, count); },
             [this] {
                 saveProgress_->hide();
             }},
            prompter_);
    CentreOnScreen(Form7);
    Form7->exec();
}

// A reading that still runs is left to end on its own.
void MainWindow::LoadDats() {
    std::vector<std::string> paths = ReadDatSetting(SettingsFile());
    dats_.reset();
    datLoad_.reset();
    if (paths.empty())
        return;
    datLoad_.emplace([paths = std::move(paths)](JobState&) -> std::shared_ptr<const DatIndex> {
        auto dats = std::make_shared<DatIndex>();
        // The DAT files dialog tells of a DAT that cannot be read; here it only goes unused.
        for (const std::string& path : paths)
            (void)dats->load(path);
        return dats;
    });
}

bool MainWindow::datsRead() {
    if (!datLoad_)
        return true;
    if (!wait_.waitFor(datLoad_->state(), QStringLiteral("Reading DAT files...")))
        return false;
    dats_ = datLoad_->take();
    datLoad_.reset();
    return true;
}

namespace {

// A ROM inside an archive is streamed from it; one that cannot be listed reads as unreadable.
std::vector<VerifyTarget> TargetsOf(const std::string& folder, const std::vector<RomItem>& items) {
    std::vector<VerifyTarget> targets;
    for (const RomItem& item : items)
        targets.push_back({ItemFilePath(folder, item), item.entry});
    return targets;
}

QString ReasonText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// "NAME: reason" a line for each folder or archive a walk could not read.
QString UnreadText(const std::string& folder, const std::vector<TargetProblem>& problems) {
    QString text;
    for (const TargetProblem& problem : problems)
        text += PathText(PathBelow(folder, problem.path)) + QStringLiteral(": ") +
                ReasonText(problem.error) + QLatin1Char('\n');
    return text;
}

bool AnyCancelled(const std::vector<VerifyOutcome>& outcomes) {
    return std::any_of(outcomes.begin(), outcomes.end(),
                       [](const VerifyOutcome& outcome) { return outcome.error == ECANCELED; });
}

} // namespace

std::vector<VerifyOutcome>
MainWindow::verifyInBackground(const std::vector<VerifyTarget>& targets) {
    if (!VerifyForm)
        VerifyForm = new VerifyFolderDialog(this);
    CentreOnScreen(VerifyForm);
    return VerifyForm->run(targets);
}

VerifiedTargets MainWindow::verifyFolderInBackground(FileChoice files) {
    if (!VerifyForm)
        VerifyForm = new VerifyFolderDialog(this);
    CentreOnScreen(VerifyForm);
    return VerifyForm->run({romFolder_}, {.recursive = includesSubfolders(),
                                          .archives = fileList_.archives(),
                                          .files = files,
                                          .archiveHeaders = [cache = archiveHeaders_] {
                                              return cache;
                                          }});
}

bool MainWindow::datFilesSet() {
    if (!datsRead())
        return false;
    if (dats_)
        return true;
    prompter_.message(QStringLiteral("No DAT files are set: add them in Tools > DAT files..."),
                      QStringLiteral("Warning"), MessageStyle::Information);
    return false;
}

// Every file of the folder, whatever its name, as the DAT matches by the hashes.
void MainWindow::ShowCollectionReport() {
    if (!datFilesSet())
        return;
    const VerifiedTargets run = verifyFolderInBackground(FileChoice::EveryFile);
    if (shutDown_ || run.cancelled)
        return;
    std::vector<CollectionFile> files;
    QString unread = UnreadText(romFolder_, run.found.problems);
    for (const VerifyOutcome& outcome : run.outcomes) {
        if (outcome.check)
            files.push_back({outcome.path, *outcome.check});
        else
            unread += PathText(PathBelow(romFolder_, outcome.path)) + QStringLiteral(": ") +
                      ReasonText(outcome.error) + QLatin1Char('\n');
    }
    if (!unread.isEmpty())
        prompter_.message(QStringLiteral("These files could not be read and are left out:\n") +
                              unread,
                          QStringLiteral("Warning"), MessageStyle::Information);
    if (!ReportForm) {
        ReportForm = new CollectionReportDialog(this, prompter_);
        connect(ReportForm, &CollectionReportDialog::fileChosen, this,
                [this](const std::string& path) {
                    if (const std::optional<std::string> name =
                            ListedNameOf(romFolder_, fileList_.items(), path))
                        ListView1->selectNamed(*name);
                });
    }
    // The dialog stays open beside the window, over these DAT files even once others are set.
    reportDats_ = dats_;
    ReportForm->show(*reportDats_, BuildCollectionReport(*reportDats_, files), romFolder_);
}

void MainWindow::RenameToDatNames() {
    if (!datFilesSet())
        return;
    // A rename a kill left half-done is finished before the files are read.
    if (!wait_.run<bool>(QStringLiteral("Reading the change journal..."),
                         [](JobState&) {
                             FinishInterruptedChanges();
                             return true;
                         }) ||
        shutDown_)
        return;
    // The selected rows' files, with every ROM of their archives so that the count is known;
    // without a selection every file of the folder, as the collection report takes them.
    std::set<std::string> selected;
    for (const RomItem& item : ListView1->selectedItems())
        selected.insert(item.fileName);
    std::vector<VerifyTarget> targets;
    std::vector<VerifyOutcome> outcomes;
    if (selected.empty()) {
        VerifiedTargets run = verifyFolderInBackground(FileChoice::EveryFile);
        if (shutDown_ || run.cancelled)
            return;
        targets = std::move(run.found.targets);
        outcomes = std::move(run.outcomes);
    } else {
        std::vector<RomItem> items;
        for (const RomItem& item : fileList_.items()) {
            if (selected.contains(item.fileName))
                items.push_back(item);
        }
        targets = TargetsOf(romFolder_, items);
        outcomes = verifyInBackground(targets);
        if (shutDown_ || AnyCancelled(outcomes))
            return;
    }
    std::vector<VerifyOutcome> unread;
    // Planning looks whether each new name is taken.
    const std::optional<std::vector<RenameStep>> plan = wait_.run<std::vector<RenameStep>>(
        QStringLiteral("Planning the renames..."),
        [dats = dats_, candidates = RenameCandidatesOf(targets, outcomes, unread)](JobState&) {
            return PlanDatRenames(*dats, candidates);
        });
    if (!plan || shutDown_)
        return;
    if (!RenameForm)
        RenameForm = new DatRenameDialog(this, prompter_);
    CentreOnScreen(RenameForm);
    const std::vector<RenameStep> renamed = RenameForm->run(*plan);
    if (renamed.empty() || shutDown_)
        return;
    keepVerificationThroughReload(renamed);
    Refresh();
}

// The rows read again keep what Verify showed of their files, a renamed file under its new
// name.
void MainWindow::keepVerificationThroughReload(const std::vector<RenameStep>& renamed) {
    std::unordered_map<std::string, std::string> newName;
    for (const RenameStep& step : renamed)
        newName.emplace(FileNamePart(step.path), FileNamePart(step.newPath));
    std::vector<std::pair<std::string, RomListModel::VerifyCells>> kept;
    const RomListModel* rows = ListView1->rows();
    for (int row = 0; row < rows->rowCount(); ++row) {
        const std::optional<RomListModel::VerifyCells> cells = rows->verification(row);
        if (!cells)
            continue;
        const std::string& name = rows->item(row).winName;
        const auto found = newName.find(name);
        kept.emplace_back(found == newName.end() ? name : found->second, *cells);
    }
    if (kept.empty())
        return;
    connect(
        this, &MainWindow::loadFinished, this,
        [this, kept, folder = romFolder_] {
            if (romFolder_ == folder)
                ListView1->rows()->setVerification(kept);
        },
        Qt::SingleShotConnection);
}

void MainWindow::OrganizeCollection() {
    if (!datFilesSet())
        return;
    if (!OrganizeForm)
        OrganizeForm = new OrganizeDialog(this, prompter_);
    OrganizeForm->fill(ReadDatSetting(SettingsFile()), romFolder_);
    CentreOnScreen(OrganizeForm);
    OrganizeForm->exec();
    if (OrganizeForm->changedFiles() && !shutDown_)
        Refresh();
}

// The list's files, or with the subfolders included the same kind of files of the whole tree.
void MainWindow::VerifyFolder() {
    if (!includesSubfolders())
        return VerifyItems(fileList_.items());
    const VerifiedTargets run = verifyFolderInBackground(FileChoice::RomPatterns);
    if (!shutDown_)
        showVerification(run.outcomes, run.found.problems);
}

void MainWindow::VerifyItems(const std::vector<RomItem>& items) {
    if (!datsRead())
        return;
    const std::vector<VerifyOutcome> outcomes = verifyInBackground(TargetsOf(romFolder_, items));
    if (!shutDown_)
        showVerification(outcomes, {});
}

void MainWindow::showVerification(const std::vector<VerifyOutcome>& outcomes,
                                  const std::vector<TargetProblem>& problems) {
    // A row is found by the path its file is verified under.
    std::map<std::string, std::string> rowNames;
    for (const RomItem& item : fileList_.items())
        rowNames.emplace(ItemPath(romFolder_, item), item.winName);
    std::vector<std::pair<std::string, RomListModel::VerifyCells>> results;
    for (const VerifyOutcome& outcome : outcomes) {
        const auto row = rowNames.find(outcome.path);
        if (outcome.error != ECANCELED && row != rowNames.end())
            results.push_back({row->second, VerifyCellTexts(outcome, dats_.get())});
    }
    ListView1->rows()->setVerification(results);
    ListView1->showColumn(VerifyColumn::Checksum, true);
    ListView1->showColumn(VerifyColumn::Crc32, true);
    if (dats_)
        ListView1->showColumn(VerifyColumn::DatName, true);
    QString summary = QString::fromStdString(VerifySummaryText(TallyOf(outcomes, dats_.get())));
    if (!problems.empty())
        summary +=
            QStringLiteral("\n\nThese could not be read:\n") + UnreadText(romFolder_, problems);
    prompter_.message(summary, QStringLiteral("Verify"), MessageStyle::Information);
}

void MainWindow::ShowOptions() {
    CentreOnScreen(Form3);
    Form3->exec();
}

void MainWindow::ShowDatFiles() {
    if (!DatForm) {
        DatForm = new DatFilesDialog(this, prompter_);
        connect(DatForm, &DatFilesDialog::datFilesChanged, this, &MainWindow::LoadDats);
    }
    DatForm->fill();
    if (shutDown_)
        return;
    CentreOnScreen(DatForm);
    DatForm->exec();
}

// Looking into archives or not changes which rows there are.
void MainWindow::LookInsideArchives(bool lookInside) {
    (void)WriteArchivesSetting(SettingsFile(), lookInside);
    if (lookInside == fileList_.archives())
        return;
    setArchives(lookInside);
    Refresh();
}

void MainWindow::setArchives(bool lookInside) {
    fileList_.setArchives(lookInside);
    menuAction(&MainWindow::ToggleLookInsideArchives)->setChecked(lookInside);
    menuAction(&MainWindow::ExtractSelectedRom)->setVisible(lookInside);
}

void MainWindow::ExtractSelectedRom() {
    if (ListView1->selectedItems().size() > 1)
        return ExtractSelectedInto();
    const std::optional<RomItem> item = ListView1->selectedItem();
    if (!item || !item->entry)
        return sayWhy(QStringLiteral("The selected ROM is not inside an archive."));
    const std::optional<std::string> suggested =
        wait_.run<std::string>(QStringLiteral("Reading the folder..."),
                               [start = romFolder_ + ExtractedFileName(item->entry->name)](
                                   JobState&) { return FreeFileName(start); });
    if (!suggested)
        return;
    const std::optional<QString> chosen =
        prompter_.saveNewFile(PathText(*suggested), QStringLiteral("All Files|*.*"));
    if (!chosen)
        return;
    const std::string target = PathBytes(*chosen);
    const std::optional<int> error = wait_.run<int>(
        QStringLiteral("Extracting ") + PathText(item->entry->name) + QStringLiteral("..."),
        [archive = ItemFilePath(romFolder_, *item), entry = *item->entry, target](JobState&) {
            return ExtractArchiveEntry(archive, entry, target);
        });
    if (!error || shutDown_)
        return;
    if (*error)
        prompter_.message(PathText(WriteErrorMessage(target, *error)), QStringLiteral("Error"),
                          MessageStyle::Critical);
    else
        showNewFiles({target});
}

// A run that cannot start says why; the current directory stays where the run left it.
void MainWindow::RunSelectedRom() {
    romFolder_ = RomFolderOf(Dir1->path());
    const ExecuterSettings executer = Form3->executerSettings();
    const std::optional<RomItem> item = ListView1->selectedItem();
    // A ROM inside an archive runs from the archive, which emulators open themselves.
    RunRequest request{executer.path,
                       executer.command,
                       item ? std::optional(ItemFilePath(romFolder_, *item)) : std::nullopt,
                       item ? ItemRunPatch(romFolder_, *item) : std::nullopt,
                       PathBytes(QDir::currentPath()),
                       SearchPath()};
    const RunCopyStep offThread =
        [this, name = item ? item->winName : std::string()](std::function<RunCopyWriting()> write) {
            std::optional<RunCopyWriting> written = wait_.run<RunCopyWriting>(
                QStringLiteral("Patching a copy of ") + PathText(name) + QStringLiteral("..."),
                [write = std::move(write)](JobState&) { return write(); });
            // A copy written as the program ends is let go of, and nothing starts.
            return shutDown_ ? std::nullopt : written;
        };
    std::optional<RunFailure> failure = RunRom(request, offThread);
    if (failure && failure->step == RunFailure::Step::OtherRomsPatch) {
        if (prompter_.message(ReadableText(RunWithoutPatchQuestion(*failure)),
                              QStringLiteral("Run"), MessageStyle::Question) != MessageAnswer::Ok)
            return;
        request.patch.reset();
        failure = RunRom(request);
    }
    if (failure)
        prompter_.message(ReadableText(RunFailureMessage(executer.path, *failure)),
                          QStringLiteral("Error"), MessageStyle::Critical);
}

std::optional<RomItem> MainWindow::selectedLooseRom() {
    const std::optional<RomItem> item = ListView1->selectedItem();
    if (!item)
        return std::nullopt;
    if (const ChangeOutcome archived = ArchivedRomRefusal(romFolder_, *item)) {
        prompter_.message(PathText(archived->message), QStringLiteral("Warning"),
                          MessageStyle::Information);
        return std::nullopt;
    }
    return item;
}

void MainWindow::SaveCopierHeaderChange(CopierHeaderChange change) {
    if (ListView1->selectedItems().size() > 1)
        return SaveSelectedInto(change);
    if (const std::optional<RomItem> item = selectedLooseRom()) {
        if (const std::optional<std::string> written =
                SaveWithCopierHeaderChange(prompter_, wait_, romFolder_, item->fileName, change))
            showNewFiles({*written});
    }
}

// A new file in the folder shows in the list once it is read again.
void MainWindow::PatchSelectedRom(PatchStep step) {
    const std::optional<RomItem> item = selectedLooseRom();
    if (!item)
        return;
    const bool written =
        step == PatchStep::Apply
            ? ApplyPatchToListedRom(prompter_, wait_, romFolder_, item->fileName)
            : CreatePatchFromListedRom(prompter_, wait_, romFolder_, item->fileName);
    if (written && !shutDown_)
        readAgainKeepingSelection();
}

void MainWindow::readAgainKeepingSelection() {
    keptSelection_ = ListView1->selectedName();
    Refresh();
}

} // namespace cartolux
