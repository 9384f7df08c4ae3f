/*
 * Edits the stored list of DAT files and shows what each one holds. The rows in memory and the
 * lines of the tree are replaced together and in the same order, so a tree index is also a row
 * index. Opening takes the paths from the settings file and reads the facts through the wait;
 * adding and removing build a new set of rows and hand it to one saving step. That step writes the
 * setting first, and only after a good write shows the new rows and announces the change.
 */
#include "dialogs/DatFilesDialog.h"

#include "common/ConfigDirectory.h"
#include "common/Folders.h"
#include "dat/DatSetting.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

namespace cartolux {

namespace {

// In the order of the header labels. Problem has to stay last: showRows sizes the columns before
// it, and the header stretches the last one.
enum Column { File = 0, Name, Version, Games, Problem };

// The names DAT files go by; "All Files" for one named otherwise.
constexpr const char* kDatFilter = "DAT files|*.dat;*.xml;*.zip;*.7z|All Files|*.*";

constexpr const char* kNotRead = "not read: the reading was cancelled";

// A file with a problem shows only its path and the problem, so its count of 0 games never appears
// as a fact. The item has no parent until showRows puts it in the tree, which then owns it.
QTreeWidgetItem* ItemOf(const DatFileFacts& facts) {
    auto* item = new QTreeWidgetItem;
    item->setText(File, PathText(facts.path));
    if (!facts.problem.empty()) {
        item->setText(Problem, Utf8Text(facts.problem));
        return item;
    }
    item->setText(Name, Utf8Text(facts.names));
    item->setText(Version, Utf8Text(facts.versions));
    item->setText(Games, QString::number(facts.games));
    return item;
}

std::vector<std::string> PathsOf(const std::vector<DatFileFacts>& rows) {
    std::vector<std::string> paths;
    for (const DatFileFacts& row : rows)
        paths.push_back(row.path);
    return paths;
}

} // namespace

// Reads no setting: the list is empty until fill. Call that before adding or removing, since both
// save the rows in hand as the list.
DatFilesDialog::DatFilesDialog(QWidget* parent, Prompter& prompter)
    : QDialog(parent)
    , prompter_(prompter)
    , list_(new QTreeWidget(this))
    , remove_(new QPushButton(QStringLiteral("&Remove"), this)) {
    setObjectName(QStringLiteral("DatFilesDialog"));
    setWindowTitle(QStringLiteral("DAT files"));
    setModal(true);
    resize(640, 320);

    list_->setObjectName(QStringLiteral("DatList"));
    list_->setAccessibleName(QStringLiteral("DAT files"));
    list_->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Name"),
                            QStringLiteral("Version"), QStringLiteral("Games"),
                            QStringLiteral("Problem")});
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->header()->setStretchLastSection(true);

    auto* add = new QPushButton(QStringLiteral("&Add..."), this);
    add->setObjectName(QStringLiteral("AddDat"));
    connect(add, &QPushButton::clicked, this, &DatFilesDialog::addFiles);
    remove_->setObjectName(QStringLiteral("RemoveDat"));
    connect(remove_, &QPushButton::clicked, this, &DatFilesDialog::removeSelected);
    connect(list_, &QTreeWidget::itemSelectionChanged, this,
            [this] { remove_->setEnabled(!list_->selectedItems().isEmpty()); });
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CloseDats"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove_);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);
}

std::vector<std::string> DatFilesDialog::datFiles() const {
    return PathsOf(rows_);
}

// Entry i belongs to paths[i]. A file that cannot be read still gets an entry, so a result shorter
// than `paths` means the reading was cancelled.
std::optional<std::vector<DatFileFacts>>
DatFilesDialog::read(const std::vector<std::string>& paths) {
    return wait_.run<std::vector<DatFileFacts>>(
        QStringLiteral("Reading DAT files..."),
        [paths](JobState& state) {
            std::vector<DatFileFacts> facts;
            for (const std::string& path : paths) {
                // Looked at between files only: a file already being read is finished and kept.
                if (state.cancelled())
                    break;
                facts.push_back(ReadDatFileFacts(path));
                state.progress(facts.size(), paths.size());
            }
            return facts;
        },
        paths.size());
}

void DatFilesDialog::fill() {
    const std::vector<std::string> paths = ReadDatSetting(SettingsFile());
    std::vector<DatFileFacts> rows = read(paths).value_or(std::vector<DatFileFacts>());
    // With 5 paths and 2 read, rows 2 to 4 get the placeholder; a reading given up has no rows, so
    // all 5 do. These rows keep their paths and are saved like the others, so a cancelled reading
    // loses nothing from the setting.
    for (std::size_t i = rows.size(); i < paths.size(); ++i)
        rows.push_back({paths[i], {}, {}, 0, kNotRead});
    showRows(std::move(rows));
}

void DatFilesDialog::showRows(std::vector<DatFileFacts> rows) {
    rows_ = std::move(rows);
    list_->clear();
    for (const DatFileFacts& row : rows_)
        list_->addTopLevelItem(ItemOf(row));
    for (int column = File; column < Problem; ++column)
        list_->resizeColumnToContents(column);
    // The fresh items are unselected, so there is nothing to remove yet.
    remove_->setEnabled(false);
}

void DatFilesDialog::addFiles() {
    const QString folder = rows_.empty() ? QString() : PathText(FolderOf(rows_.back().path));
    const QStringList chosen = prompter_.openFiles(folder, QString::fromLatin1(kDatFilter));
    std::vector<std::string> paths;
    for (const QString& file : chosen)
        paths.push_back(PathBytes(file));
    if (paths.empty())
        return;
    const std::optional<std::vector<DatFileFacts>> facts = read(paths);
    // Unlike fill, a partial reading is dropped whole, even the files already read.
    if (!facts || facts->size() < paths.size())
        return;
    // A copy, so rows_ stays as shown until the save has worked.
    std::vector<DatFileFacts> rows = rows_;
    QString refused;
    for (const DatFileFacts& file : *facts) {
        // Checked against the growing copy, so a path chosen twice in one go is added once. The
        // path text must match exactly. A readable file already listed is passed over silently and
        // keeps its old row.
        const bool listed = std::ranges::any_of(
            rows, [&file](const DatFileFacts& row) { return row.path == file.path; });
        if (!file.problem.empty())
            refused += PathText(file.path) + QStringLiteral(": ") + Utf8Text(file.problem) +
                       QLatin1Char('\n');
        else if (!listed)
            rows.push_back(file);
    }
    if (!refused.isEmpty())
        prompter_.message(QStringLiteral("These files cannot be used as DAT files:\n") + refused,
                          QStringLiteral("Error"), MessageStyle::Critical);
    // Rows are only ever appended above, so an equal size means nothing new: no write and no
    // signal.
    if (rows.size() != rows_.size())
        save(std::move(rows));
}

// Takes paths off the list without asking; the DAT files themselves are not touched. It relies on
// the tree and rows_ having the same order.
void DatFilesDialog::removeSelected() {
    std::vector<DatFileFacts> kept;
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        if (!list_->topLevelItem(row)->isSelected())
            kept.push_back(rows_[static_cast<std::size_t>(row)]);
    }
    save(std::move(kept));
}

// Saved at once: a list that cannot be stored says so and shows what the file keeps.
void DatFilesDialog::save(std::vector<DatFileFacts> rows) {
    // Nonzero is an errno value, turned into text by strerror. The paths are copied out here,
    // before the rows are moved below.
    if (const int error = WriteDatSetting(SettingsFile(), PathsOf(rows))) {
        prompter_.message(QStringLiteral("The DAT files cannot be saved in ") +
                              PathText(SettingsFile()) + QStringLiteral(": ") +
                              QString::fromLocal8Bit(std::strerror(error)),
                          QStringLiteral("Error"), MessageStyle::Critical);
        // Goes back to the stored list, reading each DAT again, and sends no signal.
        fill();
        return;
    }
    // Shown before the signal, so a slot that calls datFiles gets the new list.
    showRows(std::move(rows));
    emit datFilesChanged();
}

} // namespace cartolux
