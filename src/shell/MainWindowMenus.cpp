// The main window's menus and toolbar: declared once in the tables below, built from them, and
// every command run through them.
#include "browser/RomListView.h"
#include "common/ConfigDirectory.h"
#include "common/Settings.h"
#include "dialogs/CopierHeaderSave.h"
#include "dialogs/RomInfoDialog.h"
#include "shell/MainWindow.h"
#include "shell/MenuTable.h"
#include "widgets/RadioAccessible.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <array>

namespace cartolux {

namespace {

// showMessage clears the hint by itself after this many milliseconds, here five seconds.
constexpr int kStatusHintMs = 5000;

} // namespace

// The design's menus, with the commands of our own after the design's own items.
std::span<const MenuTable> MainWindow::Menus() {
    using W = MainWindow;
    using N = CommandNeeds;
    // The rows have to be static. Menus() hands out spans over them, and buildMenus connects each
    // action to a lambda that holds a reference to its row, so the rows must outlive the call.
    static const MenuRow kFile[] = {
        {"&Properties...", &W::ShowProperties, nullptr, N::SelectedRow, false, true},
        {},
        // The desktop's shortcut for leaving a program.
        {"&Close", &W::CloseWindow, "Ctrl+Q"},
        {},
        // Ctrl+O is the design's Options.
        {"&Open Folder...", &W::OpenFolder, "Ctrl+Shift+O"},
        {},
        {"Save without copier header...", &W::SaveWithoutCopierHeader, nullptr, N::SelectedRow,
         false, true},
        {"Save with copier header...", &W::SaveWithCopierHeader, nullptr, N::SelectedRow, false,
         true},
        {"Extract...", &W::ExtractSelectedRom, nullptr, N::SelectedRow, false, true},
        {"Apply patch...", &W::ApplyPatchToSelected, nullptr, N::SelectedRow, false, true},
    };
    // The first four rows name the same methods as the toolbar's view buttons. checkViewItem
    // relies on that to find the menu item that belongs to a button.
    static const MenuRow kView[] = {
        {"Large Icons", &W::ShowLargeIcons, nullptr, N::Nothing, true},
        {"Small Icons", &W::ShowSmallIcons, nullptr, N::Nothing, true},
        {"List", &W::ShowList, nullptr, N::Nothing, true},
        {"Details", &W::ShowDetails, nullptr, N::Nothing, true},
        {},
        {"&Refresh", &W::Refresh, "F5"},
        {"&Options...", &W::ShowOptions, "Ctrl+O"},
        {},
        {"Look inside zip and 7z archives", &W::ToggleLookInsideArchives, nullptr, N::Nothing,
         true},
    };
    // A row marked SelectedRow or ListedRom is tested in runCommand before its method runs; a row
    // that names no need always runs.
    static const MenuRow kTools[] = {
        {"&ROM...", &W::ShowRomTab, "Ctrl+R", N::SelectedRow, false, true},
        {"&Header...", &W::ShowHeaderTab, "Ctrl+H", N::SelectedRow},
        {},
        {"&Generate file listing...", &W::ShowListingDialog},
        {"&Verify folder...", &W::VerifyFolder, nullptr, N::ListedRom},
        {"Verify &selected...", &W::VerifySelected, nullptr, N::SelectedRow, false, true},
        {"Collection &report...", &W::ShowCollectionReport},
        {"Re&name to DAT names...", &W::RenameToDatNames, nullptr, N::ListedRom},
        // The three folder-wide commands above it take the subfolders too when it is checked.
        {"Include sub&folders", &W::ToggleIncludeSubfolders, nullptr, N::Nothing, true},
        {"&Organize collection...", &W::OrganizeCollection},
        {},
        {"Fi&x checksum", &W::FixChecksumOfSelected, nullptr, N::SelectedRow, false, true},
        {"&Undo last change", &W::UndoLastChangeOfSelected, "Ctrl+Z", N::SelectedRow, false, true},
        {"Create patch...", &W::CreatePatchFromSelected, nullptr, N::SelectedRow},
        {},
        {"&DAT files...", &W::ShowDatFiles},
    };
    static const MenuRow kHelp[] = {
        {"&About...", &W::ShowAbout},
        {"&User Guide", &W::ShowUserGuide, "F1"},
    };
    // The order matters beyond the menu bar: mnuFileItem, mnuViewItem, mnuToolsItem and
    // mnuHelpItem reach their tables as 0, 1, 2 and 3.
    static const MenuTable kMenus[] = {
        {"mnuFile", "&File", kFile},
        {"mnuView", "&View", kView},
        {"mnuTools", "&Tools", kTools},
        {"mnuHelp", "&Help", kHelp},
    };
    return kMenus;
}

std::span<const ToolbarRow> MainWindow::ToolbarButtons() {
    using W = MainWindow;
    using P = ToolbarPicture;
    // Keep the four view buttons together and in the order of the list's modes. Their position
    // among the view buttons is taken as the mode, both in buildToolbar and in checkViewItem.
    static const ToolbarRow kButtons[] = {
        {"run", "Run", P::Run, &W::RunSelectedRom},
        {"prop", "Properties", P::Properties, &W::ShowProperties},
        {"tools", "Tools", P::Tools, &W::ShowRomTab},
        {"large", "Large Icons", P::LargeIcons, &W::ShowLargeIcons, true},
        {"small", "Small Icons", P::SmallIcons, &W::ShowSmallIcons, true},
        {"list", "List", P::List, &W::ShowList, true},
        {"det", "Details", P::Details, &W::ShowDetails, true},
    };
    return kButtons;
}

void MainWindow::buildToolbar() {
    Toolbar1 = new QToolBar(centralWidget());
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setGeometry(TwipsRect(this, 0, 0, 3135, 390));
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    // The design width holds all eleven items only without the style's padding.
    Toolbar1->setStyleSheet(
        QStringLiteral("QToolBar { spacing: 0px; padding: 0px; border: 0px; }"));
    viewButtons_ = new QActionGroup(this);
    viewButtons_->setExclusive(true);

    // This holds whether the button before was a view button. It is false ahead of Run,
    // Properties, Tools and Large Icons, which gives four separators, and true ahead of the other
    // three. Seven buttons and four separators make the eleven items.
    bool inViewGroup = false;
    for (const ToolbarRow& button : ToolbarButtons()) {
        const QString key = QString::fromLatin1(button.key);
        // A separator before each push button and before the group of view buttons.
        if (!inViewGroup)
            Toolbar1->addSeparator();
        inViewGroup = button.viewButton;
        QAction* action = Toolbar1->addAction(ToolbarIcon(button.picture), QString());
        action->setObjectName(QStringLiteral("Toolbar1_") + key);
        // The click handler gets only the action, so the key travels in its data and
        // Toolbar1_ButtonClick looks the button up by it.
        action->setData(key);
        action->setToolTip(QString::fromLatin1(button.tooltip));
        // One view is on at a time: the four read as one group of radio buttons.
        if (auto* tool = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(action));
            tool && button.viewButton)
            ReadAsRadioButton(tool);
        // The buttons have no caption, so a screen reader says the tooltip.
        Toolbar1->widgetForAction(action)->setAccessibleName(action->toolTip());
        if (button.viewButton) {
            action->setCheckable(true);
            // The group's size is read before this action joins it, so it equals the button's own
            // position: 0, 1, 2, then 3. The button at the position of RomListView::Details starts
            // checked, as buildMenus does for the menu item.
            action->setChecked(viewButtons_->actions().size() == RomListView::Details);
            viewButtons_->addAction(action);
        }
    }
    // The button that shows the buttons a narrow window has no room for.
    if (auto* more = Toolbar1->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("More toolbar buttons"));
    // actionTriggered follows a user's click but not setChecked, so setViewMode can check a button
    // without running the command again.
    connect(Toolbar1, &QToolBar::actionTriggered, this,
            [this](QAction* action) { Toolbar1_ButtonClick(action->data().toString()); });
}

// Fills commandActions_, which menuAction searches. It therefore has to run before buildRowMenu,
// checkViewItem or includesSubfolders, which use the action found without testing it for null.
void MainWindow::buildMenus() {
    for (const MenuTable& table : Menus()) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(table.caption));
        const QString name = QString::fromLatin1(table.name);
        menu->setObjectName(name);
        for (std::size_t index = 0; index < table.rows.size(); ++index) {
            const MenuRow& row = table.rows[index];
            QAction* action = row.caption ? menu->addAction(QString::fromLatin1(row.caption))
                                          : menu->addSeparator();
            // Separators are named and counted too, so adding or removing one shifts the names and
            // indexes of the items after it.
            action->setObjectName(name + QStringLiteral("Item") + QString::number(index));
            if (!row.caption)
                continue;
            action->setCheckable(row.checkable);
            if (row.shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
            // The row is held by reference, which stays valid because the tables are static. A
            // shortcut triggers the same action, so it passes the tests in runCommand as well.
            connect(action, &QAction::triggered, this, [this, &row] { runCommand(row); });
            commandActions_.push_back({row.run, action});
        }
    }
    checkViewItem(RomListView::Details);
}

// Finds a menu item by the method it runs. The first match wins, so a method should stand in one
// menu row only. A command without a menu row, such as RunSelectedRom, gives null.
QAction* MainWindow::menuAction(WindowCommand command) const {
    for (const auto& [run, action] : commandActions_) {
        if (run == command)
            return action;
    }
    return nullptr;
}

// Run first, as a file manager puts a file's opening first; then the row commands of each menu,
// the same items as there, so they show and act alike.
void MainWindow::buildRowMenu() {
    // Needs the menus built and ListView1 created. Run has no menu row, so it gets an action of
    // its own, connected straight to its method and not through runCommand.
    rowMenu_ = new QMenu(this);
    rowMenu_->setObjectName(QStringLiteral("RowMenu"));
    QAction* run = rowMenu_->addAction(QStringLiteral("R&un"));
    run->setObjectName(QStringLiteral("RowMenuRun"));
    QFont bold = run->font();
    bold.setBold(true);
    run->setFont(bold);
    connect(run, &QAction::triggered, this, &MainWindow::RunSelectedRom);
    for (const MenuTable& table : Menus()) {
        // View and Help have no row commands, so their separators end up next to another one or
        // last. QMenu collapses such separators by default, and no empty section shows.
        rowMenu_->addSeparator();
        for (const MenuRow& row : table.rows) {
            if (row.inRowMenu)
                rowMenu_->addAction(menuAction(row.run));
        }
    }
    connect(ListView1, &RomListView::rowMenuRequested, rowMenu_,
            [this](const QPoint& at) { rowMenu_->popup(at); });
}

void MainWindow::sayWhy(const QString& reason) {
    statusBar()->showMessage(reason, kStatusHintMs);
}

// Tests what the command needs, then calls it. Toolbar buttons call their methods directly and
// skip these tests, so a method that is also on the toolbar can't count on a selection.
void MainWindow::runCommand(const MenuRow& row) {
    if (row.needs == CommandNeeds::SelectedRow && ListView1->selectedItems().empty())
        return sayWhy(QStringLiteral("Select a ROM in the list first."));
    // With subfolders included an empty list is no obstacle, since the ROMs may lie further down.
    if (row.needs == CommandNeeds::ListedRom && fileList_.items().empty() && !includesSubfolders())
        return sayWhy(QStringLiteral("This folder lists no ROMs."));
    (this->*row.run)();
}

// Runs an item by its index, separators counted. An index outside the menu does nothing, and
// neither does a separator such as File's index 1, whose run is null. The menu number itself isn't
// tested.
void MainWindow::runMenuItem(std::size_t menu, int index) {
    const std::span<const MenuRow> rows = Menus()[menu].rows;
    if (index >= 0 && static_cast<std::size_t>(index) < rows.size() && rows[index].run)
        runCommand(rows[index]);
}

void MainWindow::mnuFileItem(int index) {
    runMenuItem(0, index);
}

void MainWindow::mnuViewItem(int index) {
    runMenuItem(1, index);
}

void MainWindow::mnuToolsItem(int index) {
    runMenuItem(2, index);
}

void MainWindow::mnuHelpItem(int index) {
    runMenuItem(3, index);
}

// A click on a separator or on a button with another key does nothing.
void MainWindow::Toolbar1_ButtonClick(const QString& key) {
    for (const ToolbarRow& button : ToolbarButtons()) {
        if (key == QLatin1String(button.key))
            return (this->*button.run)();
    }
}

// Counts view buttons only. For mode 3 the first three menu items get 0, 1 and 2 and are
// unchecked, and the fourth is checked. The menu items are in no action group, so the others must
// be cleared here.
void MainWindow::checkViewItem(int mode) {
    const std::span<const ToolbarRow> buttons = ToolbarButtons();
    int viewMode = 0;
    for (const ToolbarRow& button : buttons) {
        if (button.viewButton)
            menuAction(button.run)->setChecked(viewMode++ == mode);
    }
}

// The one place that changes the view, keeping list, toolbar and menu in step. The mode also
// serves as an index into viewButtons_, so it must be from 0 to 3. Choosing the menu item that is
// already checked makes Qt uncheck it, and checkViewItem puts the mark back.
void MainWindow::setViewMode(int mode) {
    ListView1->setMode(static_cast<RomListView::Mode>(mode));
    viewButtons_->actions().at(mode)->setChecked(true);
    checkViewItem(mode);
}

void MainWindow::ShowLargeIcons() {
    setViewMode(RomListView::LargeIcons);
}

void MainWindow::ShowSmallIcons() {
    setViewMode(RomListView::SmallIcons);
}

void MainWindow::ShowList() {
    setViewMode(RomListView::List);
}

void MainWindow::ShowDetails() {
    setViewMode(RomListView::Details);
}

// A WindowCommand takes no arguments, so each tab, header change and patch step needs a method of
// its own to stand in the tables.
void MainWindow::ShowRomTab() {
    ShowRomInfo(RomInfoDialog::RomTab);
}

void MainWindow::ShowHeaderTab() {
    ShowRomInfo(RomInfoDialog::HeaderTab);
}

void MainWindow::SaveWithoutCopierHeader() {
    SaveCopierHeaderChange(CopierHeaderChange::Strip);
}

void MainWindow::SaveWithCopierHeader() {
    SaveCopierHeaderChange(CopierHeaderChange::Add);
}

void MainWindow::ApplyPatchToSelected() {
    PatchSelectedRom(PatchStep::Apply);
}

void MainWindow::CreatePatchFromSelected() {
    PatchSelectedRom(PatchStep::Create);
}

// QWidget::close returns a bool and so doesn't fit WindowCommand.
void MainWindow::CloseWindow() {
    close();
}

void MainWindow::ToggleLookInsideArchives() {
    // Qt flips the mark before it emits triggered, so this reads the new state.
    LookInsideArchives(menuAction(&MainWindow::ToggleLookInsideArchives)->isChecked());
}

void MainWindow::ToggleIncludeSubfolders() {
    (void)WriteSubfoldersSetting(SettingsFile(), includesSubfolders());
}

// The menu item's mark is itself the state; runCommand and the stored setting both read it from
// here.
bool MainWindow::includesSubfolders() const {
    return menuAction(&MainWindow::ToggleIncludeSubfolders)->isChecked();
}

} // namespace cartolux
