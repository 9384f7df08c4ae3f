/*
 * Collects the choices for building a ROM set, turns them into a plan shown in a table, and runs
 * that plan. Planning and running happen on a job's thread through wait_, which gets copies or a
 * shared PlannedSet and never the widgets. makePlan stores the plan with the choices it was made
 * for, and Organize_Click compares those with the form before it reuses the plan. showLines draws
 * from planned_ and ran_, so both must be up to date before it is called. fill starts the dialog
 * afresh from the saved choices and drops any earlier plan and result.
 */
#include "dialogs/OrganizeDialog.h"

#include "common/ConfigDirectory.h"
#include "dat/DatIndex.h"
#include "organize/SetPreparation.h"
#include "verify/VerifyCache.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace cartolux {

// What a plan was made from and what its run made of it; a job's thread holds it as long as
// it runs, so the window may let go of it at any time.
struct PlannedSet {
    // Planning, running and the table's lines all take this same index together with the plan, so
    // the two are kept in one object and live equally long.
    DatIndex dats;
    SetOptions options;
    PreparedSet prepared;
    std::vector<std::string> datProblems; // "FILE: reason" of a DAT that could not be read
};

namespace {

// The actions in the order of the Action list.
constexpr SetAction kActions[] = {SetAction::Copy, SetAction::Move, SetAction::HardLink,
                                  SetAction::SymbolicLink};

// The order is shared with the header labels and with the cells array in showLines, which is
// indexed by these values; a new column has to go into all three and into the table's column
// count.
enum Column { ActionColumn = 0, SourceColumn, DestinationColumn, StatusColumn };

// Runs on the job's thread and works only on its arguments. A DAT that fails to load adds a "FILE:
// reason" line and the loop goes on, so one bad file does not stop the plan. The DATs are loaded
// before the choice among their games is made, and that choice is an input to PrepareSet.
std::shared_ptr<PlannedSet> PlanOf(const std::vector<std::string>& datFiles,
                                   const SetOptions& options,
                                   const std::vector<std::string>& inputs, bool recursive,
                                   JobState& state) {
    auto planned = std::make_shared<PlannedSet>();
    planned->options = options;
    for (const std::string& path : datFiles) {
        std::string why;
        if (!planned->dats.load(path, &why))
            planned->datProblems.push_back(path + ": " + why);
    }
    // The one-game-one-ROM options are dereferenced only when they are set; otherwise a default
    // GameChoice is passed on.
    const GameChoice choice =
        options.oneGameOneRom ? ChooseOneGameOneRom(planned->dats.dats(), *options.oneGameOneRom)
                              : GameChoice();
    // Lent to PrepareSet by pointer, so it is declared out here to last through the whole reading.
    VerifyCache cache;
    planned->prepared =
        PrepareSet(planned->dats, choice, options, inputs, recursive,
                   {.threads = DefaultVerifyThreads(),
                    .cache = &cache,
                    .progress = [&state](std::size_t done, std::size_t total,
                                         std::size_t) { state.progress(done, total); },
                    .cancel = state.cancelFlag()});
    // A reading cut short plans from part of the inputs: no plan.
    return state.cancelled() ? nullptr : planned;
}

// Also runs on a job's thread. The plan is taken as const, so a run cannot alter what the window
// is showing from the same object. The journal is owned here and only lent to RunSetPlan, which is
// why it is held in a local until the result is back.
SetRunResult RunOf(const PlannedSet& planned, JobState& state) {
    const std::unique_ptr<SetJournal> journal = OpenSetJournal();
    return RunSetPlan(planned.dats, planned.prepared.plan,
                      {.threads = DefaultSetThreads(),
                       .journal = journal.get(),
                       .progress = [&state](std::size_t done, std::size_t total,
                                            const SetStep&) { state.progress(done, total); },
                       .cancel = state.cancelFlag()});
}

// Each entry ends with a line break, the last one too; an empty list gives an empty text.
QString Lines(const std::vector<std::string>& lines) {
    QString text;
    for (const std::string& line : lines)
        text += PathText(line) + QLatin1Char('\n');
    return text;
}

} // namespace

// Makes the widgets first, then the layouts, then the connections. Qt's default tab order follows
// the order in which widgets are made, so moving a creation line also moves that widget's place
// under the Tab key.
OrganizeDialog::OrganizeDialog(QWidget* parent, Prompter& prompter)
    : QDialog(parent)
    , prompter_(prompter) {
    setObjectName(QStringLiteral("Organize"));
    setWindowTitle(QStringLiteral("Organize collection"));
    setModal(true);
    resize(860, 640);

    // Hands back the pointer with its own type, so a widget can be made, named and assigned to its
    // typed member in one expression. The accessible name is what a screen reader announces, which
    // matters for fields and lists that carry no text of their own.
    const auto named = [](auto* widget, const char* name, const QString& accessible) {
        widget->setObjectName(QString::fromLatin1(name));
        widget->setAccessibleName(accessible);
        return widget;
    };
    DatList = named(new QListWidget(this), "DatList", QStringLiteral("DAT files"));
    InputList = named(new QListWidget(this), "InputList", QStringLiteral("Inputs"));
    AddInput = named(new QPushButton(QStringLiteral("&Add folder..."), this), "AddInput",
                     QStringLiteral("Add folder"));
    RemoveInput = named(new QPushButton(QStringLiteral("Re&move"), this), "RemoveInput",
                        QStringLiteral("Remove input"));
    Subfolders = named(new QCheckBox(QStringLiteral("Include &subfolders"), this), "Subfolders",
                       QStringLiteral("Include subfolders"));
    OutputFolder = named(new QLineEdit(this), "OutputFolder", QStringLiteral("Output folder"));
    ChooseOutput = named(new QPushButton(QStringLiteral("..."), this), "ChooseOutput",
                         QStringLiteral("Choose output folder"));
    Action = named(new QComboBox(this), "Action", QStringLiteral("Action"));
    // Must stay in the order of kActions: the row number alone links the two, in showChoices one
    // way and in choices() the other.
    Action->addItems({QStringLiteral("Copy"), QStringLiteral("Move"), QStringLiteral("Hard link"),
                      QStringLiteral("Symbolic link")});
    Zip = named(new QCheckBox(QStringLiteral("One &zip per game"), this), "Zip",
                QStringLiteral("One zip per game"));
    RemoveHeaders = named(new QCheckBox(QStringLiteral("Remove copier &headers"), this),
                          "RemoveHeaders", QStringLiteral("Remove copier headers"));
    OneGameOneRom = named(new QCheckBox(QStringLiteral("One &game, one ROM"), this),
                          "OneGameOneRom", QStringLiteral("One game, one ROM"));
    Regions = named(new QLineEdit(this), "Regions", QStringLiteral("Region order"));
    // A placeholder is only a hint: a field left blank is read by choices() as empty text, not as
    // this list.
    Regions->setPlaceholderText(QStringLiteral("USA, World, Europe, Japan"));
    Languages = named(new QLineEdit(this), "Languages", QStringLiteral("Language order"));
    Languages->setPlaceholderText(QStringLiteral("En, Fr, De"));
    NoPrerelease = named(new QCheckBox(QStringLiteral("No pre&releases"), this), "NoPrerelease",
                         QStringLiteral("No prereleases"));
    Clean = named(new QCheckBox(QStringLiteral("&Clean into a backup folder:"), this), "Clean",
                  QStringLiteral("Clean into a backup folder"));
    BackupFolder = named(new QLineEdit(this), "BackupFolder", QStringLiteral("Backup folder"));
    ChooseBackup = named(new QPushButton(QStringLiteral("..."), this), "ChooseBackup",
                         QStringLiteral("Choose backup folder"));
    ShowPlan = named(new QPushButton(QStringLiteral("Show &plan"), this), "ShowPlan",
                     QStringLiteral("Show plan"));
    PlanCounts = named(new QLabel(this), "PlanCounts", QStringLiteral("Plan counts"));
    PlanCounts->setWordWrap(true);
    // No rows yet, and four columns, one for each value of Column.
    PlanTable = named(new QTableWidget(0, 4, this), "PlanTable", QStringLiteral("Plan"));
    PlanTable->setHorizontalHeaderLabels({QStringLiteral("Action"), QStringLiteral("Source"),
                                          QStringLiteral("Destination"), QStringLiteral("Status")});
    // The table only reports; its cells cannot be edited.
    PlanTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PlanTable->verticalHeader()->hide();
    // Paths are long: they share the width, cut in their middle, and never wrap.
    PlanTable->setWordWrap(false);
    PlanTable->setTextElideMode(Qt::ElideMiddle);
    PlanTable->horizontalHeader()->setSectionResizeMode(SourceColumn, QHeaderView::Stretch);
    PlanTable->horizontalHeader()->setSectionResizeMode(DestinationColumn, QHeaderView::Stretch);
    PlanTable->horizontalHeader()->setSectionResizeMode(ActionColumn,
                                                        QHeaderView::ResizeToContents);
    PlanTable->horizontalHeader()->setSectionResizeMode(StatusColumn,
                                                        QHeaderView::ResizeToContents);
    OrganizeButton = named(new QPushButton(QStringLiteral("&Organize"), this), "OrganizeButton",
                           QStringLiteral("Organize"));
    CloseButton = named(new QPushButton(QStringLiteral("Close"), this), "CloseButton",
                        QStringLiteral("Close"));

    auto* inputButtons = new QVBoxLayout;
    inputButtons->addWidget(AddInput);
    inputButtons->addWidget(RemoveInput);
    inputButtons->addWidget(Subfolders);
    inputButtons->addStretch(1);
    auto* inputRow = new QHBoxLayout;
    inputRow->addWidget(InputList, 1);
    inputRow->addLayout(inputButtons);
    auto* outputRow = new QHBoxLayout;
    outputRow->addWidget(OutputFolder, 1);
    outputRow->addWidget(ChooseOutput);
    auto* howRow = new QHBoxLayout;
    howRow->addWidget(Action);
    howRow->addWidget(Zip);
    howRow->addWidget(RemoveHeaders);
    howRow->addStretch(1);
    auto* choiceRow = new QHBoxLayout;
    choiceRow->addWidget(OneGameOneRom);
    choiceRow->addWidget(new QLabel(QStringLiteral("Regions:"), this));
    choiceRow->addWidget(Regions, 1);
    choiceRow->addWidget(new QLabel(QStringLiteral("Languages:"), this));
    choiceRow->addWidget(Languages, 1);
    choiceRow->addWidget(NoPrerelease);
    auto* cleanRow = new QHBoxLayout;
    cleanRow->addWidget(Clean);
    cleanRow->addWidget(BackupFolder, 1);
    cleanRow->addWidget(ChooseBackup);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("DAT files:"), DatList);
    form->addRow(QStringLiteral("Inputs:"), inputRow);
    form->addRow(QStringLiteral("Output folder:"), outputRow);
    form->addRow(QStringLiteral("Make the set by:"), howRow);
    form->addRow(QString(), choiceRow);
    form->addRow(QString(), cleanRow);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ShowPlan);
    buttons->addWidget(PlanCounts, 1);
    buttons->addWidget(OrganizeButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(PlanTable, 1);
    layout->addLayout(buttons);
    // With both lists capped, extra height goes to the plan table, which is the one added with a
    // stretch.
    DatList->setMaximumHeight(90);
    InputList->setMaximumHeight(90);

    connect(AddInput, &QPushButton::clicked, this, &OrganizeDialog::addInput);
    connect(RemoveInput, &QPushButton::clicked, this, &OrganizeDialog::removeInput);
    connect(ChooseOutput, &QPushButton::clicked, this, [this] { chooseFolderInto(OutputFolder); });
    connect(ChooseBackup, &QPushButton::clicked, this, [this] { chooseFolderInto(BackupFolder); });
    // toggled fires only when the state really changes, so showChoices still calls enableChoices
    // itself for a box that already had the saved state.
    connect(OneGameOneRom, &QCheckBox::toggled, this, &OrganizeDialog::enableChoices);
    connect(Clean, &QCheckBox::toggled, this, &OrganizeDialog::enableChoices);
    connect(ShowPlan, &QPushButton::clicked, this, &OrganizeDialog::ShowPlan_Click);
    connect(OrganizeButton, &QPushButton::clicked, this, &OrganizeDialog::Organize_Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Dropping planned_ does not free a plan that a run is still using, since the job's function holds
// a shared pointer of its own.
OrganizeDialog::~OrganizeDialog() = default;

// Brings the dialog to its starting state: lists refilled, saved choices shown, no plan, no result
// and changedFiles_ back to false. Input folders added earlier are dropped, leaving the given
// folder as the sole one.
void OrganizeDialog::fill(const std::vector<std::string>& datFiles, const std::string& folder) {
    const SetChoices saved = ReadSetChoices(SettingsFile());
    DatList->clear();
    for (const std::string& path : datFiles) {
        auto* item = new QListWidgetItem(PathText(path), DatList);
        // The path's own bytes are kept beside the shown text, because a name that is not valid
        // UTF-8 might not survive the way to text and back. checkedDats, inputs and choices read
        // these bytes, not the text.
        item->setData(Qt::UserRole, QByteArray::fromStdString(path));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The settings name the unchecked files, so a DAT they have not met starts checked. With A
        // and B listed and only B saved as unchecked, a newly added C comes up checked beside A.
        const bool unchecked =
            std::ranges::find(saved.uncheckedDats, path) != saved.uncheckedDats.end();
        item->setCheckState(unchecked ? Qt::Unchecked : Qt::Checked);
    }
    InputList->clear();
    auto* input = new QListWidgetItem(PathText(folder), InputList);
    input->setData(Qt::UserRole, QByteArray::fromStdString(folder));
    showChoices(saved);
    // The plan, its choices and its result belong together and are cleared together, so that
    // "Organize" has to plan again.
    planned_.reset();
    plannedChoices_.reset();
    ran_.reset();
    changedFiles_ = false;
    PlanTable->setRowCount(0);
    PlanCounts->clear();
}

void OrganizeDialog::showChoices(const SetChoices& choices) {
    OutputFolder->setText(PathText(choices.output));
    // The position in kActions is the row to select: HardLink is found at 2, the third entry. An
    // action not in the array would give 4, past the last row, and the box would show no
    // selection.
    const auto action = std::ranges::find(kActions, choices.action);
    Action->setCurrentIndex(static_cast<int>(action - std::begin(kActions)));
    Zip->setChecked(choices.zip);
    RemoveHeaders->setChecked(choices.removeHeaders);
    Subfolders->setChecked(choices.subfolders);
    OneGameOneRom->setChecked(choices.oneGameOneRom);
    Regions->setText(Utf8Text(choices.regions));
    Languages->setText(Utf8Text(choices.languages));
    NoPrerelease->setChecked(choices.noPrerelease);
    Clean->setChecked(choices.clean);
    BackupFolder->setText(PathText(choices.backup));
    enableChoices();
}

// Only greys the dependent fields and leaves their contents alone, so text typed before a box is
// unchecked is there again when it is checked. choices() reads the greyed fields as well.
void OrganizeDialog::enableChoices() {
    for (QWidget* widget : {static_cast<QWidget*>(Regions), static_cast<QWidget*>(Languages),
                            static_cast<QWidget*>(NoPrerelease)})
        widget->setEnabled(OneGameOneRom->isChecked());
    BackupFolder->setEnabled(Clean->isChecked());
    ChooseBackup->setEnabled(Clean->isChecked());
}

// Takes a snapshot of the form as a plain value. The same value is saved to the settings, turned
// into the plan's options and later compared in Organize_Click, so a field added to the form
// should be read here and shown in showChoices.
SetChoices OrganizeDialog::choices() const {
    SetChoices choices;
    // Trimmed, so that a field holding only blanks counts as empty in problem().
    choices.output = PathBytes(OutputFolder->text().trimmed());
    // The current index is -1 when nothing is selected; max turns that into 0, which is Copy, and
    // keeps the array access in range.
    choices.action = kActions[std::max(Action->currentIndex(), 0)];
    choices.zip = Zip->isChecked();
    choices.removeHeaders = RemoveHeaders->isChecked();
    choices.subfolders = Subfolders->isChecked();
    choices.oneGameOneRom = OneGameOneRom->isChecked();
    choices.regions = Regions->text().toStdString();
    choices.languages = Languages->text().toStdString();
    choices.noPrerelease = NoPrerelease->isChecked();
    choices.clean = Clean->isChecked();
    choices.backup = PathBytes(BackupFolder->text().trimmed());
    // The reverse of checkedDats: here the files without a check mark are collected, to match what
    // fill looks up.
    for (int row = 0; row < DatList->count(); ++row) {
        if (DatList->item(row)->checkState() != Qt::Checked)
            choices.uncheckedDats.push_back(
                DatList->item(row)->data(Qt::UserRole).toByteArray().toStdString());
    }
    return choices;
}

// Gives the paths in the order of the list, which is the order in which PlanOf loads them.
std::vector<std::string> OrganizeDialog::checkedDats() const {
    std::vector<std::string> paths;
    for (int row = 0; row < DatList->count(); ++row) {
        if (DatList->item(row)->checkState() == Qt::Checked)
            paths.push_back(DatList->item(row)->data(Qt::UserRole).toByteArray().toStdString());
    }
    return paths;
}

std::vector<std::string> OrganizeDialog::inputs() const {
    std::vector<std::string> paths;
    for (int row = 0; row < InputList->count(); ++row)
        paths.push_back(InputList->item(row)->data(Qt::UserRole).toByteArray().toStdString());
    return paths;
}

// Reports one problem at a time, the first in the order of the form. The backup folder is asked
// for only while cleaning is checked; an empty one is fine otherwise.
std::optional<QString> OrganizeDialog::problem() const {
    const SetChoices chosen = choices();
    if (checkedDats().empty())
        return QStringLiteral("Check at least one DAT file (Tools > DAT files... adds them).");
    if (inputs().empty())
        return QStringLiteral("Add a folder to take the ROMs from.");
    if (chosen.output.empty())
        return QStringLiteral("Choose the output folder the set goes into.");
    if (chosen.clean && chosen.backup.empty())
        return QStringLiteral("Choose the backup folder that cleaning moves files into.");
    return std::nullopt;
}

void OrganizeDialog::addInput() {
    const std::vector<std::string> present = inputs();
    // Starts from the input added last, as further folders are often near it; with an empty list
    // the start is empty too.
    const QString start = present.empty() ? QString() : PathText(present.back());
    const std::optional<QString> chosen = prompter_.chooseFolder(start);
    if (!chosen)
        return;
    auto* item = new QListWidgetItem(*chosen, InputList);
    item->setData(Qt::UserRole, QByteArray::fromStdString(PathBytes(*chosen)));
}

void OrganizeDialog::removeInput() {
    // Deleting an item also takes it out of its list. selectedItems returns a list of its own, so
    // the deletions do not disturb the loop, and with nothing selected nothing happens.
    qDeleteAll(InputList->selectedItems());
}

void OrganizeDialog::chooseFolderInto(QLineEdit* field) {
    // A cancelled choice leaves the field's text as it was.
    if (const std::optional<QString> chosen = prompter_.chooseFolder(field->text()))
        field->setText(*chosen);
}

// Checks the form, saves the choices, reads the ROMs on a job's thread and shows the plan. Each
// return of false comes before planned_ is touched, so after a refusal or a cancelled reading the
// earlier plan and its table are still there.
bool OrganizeDialog::makePlan() {
    if (const std::optional<QString> why = problem()) {
        prompter_.message(*why, QStringLiteral("Organize collection"), MessageStyle::Information);
        return false;
    }
    // Taken once, before the wait, so that the settings, the plan and plannedChoices_ all come
    // from the same state of the form.
    const SetChoices chosen = choices();
    (void)WriteSetChoices(SettingsFile(), chosen);
    // All that the job needs is copied into its function here, on the window's thread, since
    // widgets may not be read from another one. The result has two layers: the optional is empty
    // when the wait brought no result, and the pointer inside is null when PlanOf noticed the
    // cancel itself.
    std::optional<std::shared_ptr<PlannedSet>> read = wait_.run<std::shared_ptr<PlannedSet>>(
        QStringLiteral("Reading ROMs..."),
        [dats = checkedDats(), options = SetOptionsOf(chosen), inputs = inputs(),
         recursive = chosen.subfolders](JobState& state) {
            return PlanOf(dats, options, inputs, recursive, state);
        });
    // The order matters: the optional has to be checked before the pointer in it is looked at.
    if (!read || !*read)
        return false;
    std::shared_ptr<PlannedSet> planned = std::move(*read);
    // Unreadable DATs are a warning and not a failure; the plan made from the others is still
    // shown.
    if (!planned->datProblems.empty())
        prompter_.message(QStringLiteral("These DAT files could not be read and are left out:\n") +
                              Lines(planned->datProblems),
                          QStringLiteral("Warning"), MessageStyle::Information);
    // From here on the plan is held as const. The old result is cleared before showLines, which
    // would otherwise show the last run's outcome against the new plan.
    planned_ = std::move(planned);
    plannedChoices_ = chosen;
    ran_.reset();
    showLines();
    return true;
}

// Fills the table and the counts from planned_, which must not be null here. It serves both
// stages: without ran_ the lines tell what would be done, with it what became of each step.
void OrganizeDialog::showLines() {
    // A copy, because PlanLines is given the counts as well and the stored plan is const; each
    // call starts again from the planned numbers.
    SetCounts counts = planned_->prepared.counts;
    const SetRunResult* ran = ran_ ? &*ran_ : nullptr;
    const std::vector<StepLine> lines =
        PlanLines(planned_->dats, planned_->prepared.plan, ran, counts);
    // Going to zero rows first removes the old cells and their tooltips, so nothing of a longer
    // earlier plan is left behind.
    PlanTable->setRowCount(0);
    PlanTable->setRowCount(static_cast<int>(lines.size()));
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const StepLine& line = lines[row];
        // Done comes first, then the reason if there is one; a step with neither, as in a plan not
        // yet run, gets a blank cell.
        const QString status = line.done             ? QStringLiteral("done")
                               : line.reason.empty() ? QString()
                                                     : Utf8Text(line.reason);
        const QString cells[] = {Utf8Text(line.action), PathText(line.source),
                                 PathText(line.destination), status};
        // setItem hands each new item to the table, which deletes it when its row goes away.
        for (int column = ActionColumn; column <= StatusColumn; ++column)
            PlanTable->setItem(static_cast<int>(row), column, new QTableWidgetItem(cells[column]));
        // The path columns may be cut in the middle, so the tooltip carries the whole path.
        PlanTable->item(static_cast<int>(row), SourceColumn)->setToolTip(cells[SourceColumn]);
        PlanTable->item(static_cast<int>(row), DestinationColumn)
            ->setToolTip(cells[DestinationColumn]);
    }
    PlanCounts->setText(Utf8Text(SetSummaryText(counts, ran != nullptr)));
}

void OrganizeDialog::ShowPlan_Click() {
    (void)makePlan();
}

// Plans only if it has to: when there is no plan, when the plan has already been run, or when the
// choices differ. After "Show plan" with nothing changed, the plan in the table is run as it
// stands; a second click finds ran_ set and reads the inputs again, since the first run may have
// changed the files. If that planning fails, nothing is run.
void OrganizeDialog::Organize_Click() {
    // A plan is run only for the choices it was made for.
    if ((!planned_ || ran_ || plannedChoices_ != choices()) && !makePlan())
        return;
    // A run stopped by Cancel gives what it did; one that did not stop soon after is left to
    // end on its own.
    std::optional<SetRunResult> ran = wait_.run<SetRunResult>(
        QStringLiteral("Organizing..."),
        [planned = planned_](JobState& state) { return RunOf(*planned, state); });
    // Set before the result is looked at, because a stopped run may have changed files too. It
    // means that a run was started, so it is true even if no file was touched.
    changedFiles_ = true;
    if (!ran) {
        prompter_.message(QStringLiteral("The run was stopped; what was done stays done."),
                          QStringLiteral("Organize collection"), MessageStyle::Information);
        // Without a result ran_ stays empty and the table is not redrawn, so it goes on showing
        // the plan.
        return;
    }
    // Stored before showLines, which reads ran_ for the Status column and writes the summary that
    // the closing message repeats.
    ran_ = std::move(*ran);
    showLines();
    // A journal problem is told in addition to the result: the table is already filled, and the
    // summary message still follows.
    if (ran_->journalProblem)
        prompter_.message(Utf8Text(*ran_->journalProblem), QStringLiteral("Error"),
                          MessageStyle::Critical);
    prompter_.message(PlanCounts->text() + QLatin1Char('.'), QStringLiteral("Organize collection"),
                      MessageStyle::Information);
}

} // namespace cartolux
