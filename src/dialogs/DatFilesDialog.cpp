#include "dialogs/DatFilesDialog.h"

#include "common/ConfigDirectory.h"
#include "common/Folders.h"
#include "dat/DatLoad.h"
#include "dat/DatSetting.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstring>

namespace cartolux {

namespace {

enum Column { File = 0, Name, Version, Games, Problem };

// The names DAT files go by; "All Files" for one named otherwise.
constexpr const char* kDatFilter = "DAT files|*.dat;*.xml;*.zip;*.7z|All Files|*.*";

QTreeWidgetItem* ItemOf(const std::string& path) {
    const DatLoad loaded = LoadDatFiles(path);
    auto* item = new QTreeWidgetItem;
    item->setText(File, PathText(path));
    if (!loaded.error.empty()) {
        item->setText(Problem, Utf8Text(loaded.error));
        return item;
    }
    // An archive of several DATs shows them together.
    QStringList names;
    QStringList versions;
    std::size_t games = 0;
    for (const DatFile& dat : loaded.dats) {
        names << Utf8Text(dat.name());
        if (!dat.version().empty())
            versions << Utf8Text(dat.version());
        games += dat.games().size();
    }
    item->setText(Name, names.join(QStringLiteral(" + ")));
    item->setText(Version, versions.join(QStringLiteral(" + ")));
    item->setText(Games, QString::number(games));
    return item;
}

} // namespace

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

void DatFilesDialog::fill() {
    showPaths(ReadDatSetting(SettingsFile()));
}

void DatFilesDialog::showPaths(const std::vector<std::string>& paths) {
    paths_ = paths;
    list_->clear();
    for (const std::string& path : paths_)
        list_->addTopLevelItem(ItemOf(path));
    for (int column = File; column < Problem; ++column)
        list_->resizeColumnToContents(column);
    remove_->setEnabled(false);
}

void DatFilesDialog::addFiles() {
    const QString folder = paths_.empty() ? QString() : PathText(FolderOf(paths_.back()));
    const QStringList chosen = prompter_.openFiles(folder, QString::fromLatin1(kDatFilter));
    std::vector<std::string> paths = paths_;
    QString refused;
    for (const QString& file : chosen) {
        const std::string path = PathBytes(file);
        if (const DatLoad loaded = LoadDatFiles(path); !loaded.error.empty())
            refused += file + QStringLiteral(": ") + Utf8Text(loaded.error) + QLatin1Char('\n');
        else if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    }
    if (!refused.isEmpty())
        prompter_.message(QStringLiteral("These files cannot be used as DAT files:\n") + refused,
                          QStringLiteral("Error"), MessageStyle::Critical);
    if (paths != paths_)
        save(paths);
}

void DatFilesDialog::removeSelected() {
    std::vector<std::string> kept;
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        if (!list_->topLevelItem(row)->isSelected())
            kept.push_back(paths_[static_cast<std::size_t>(row)]);
    }
    save(kept);
}

// Saved at once: a list that cannot be stored says so and shows what the file keeps.
void DatFilesDialog::save(const std::vector<std::string>& paths) {
    if (const int error = WriteDatSetting(SettingsFile(), paths)) {
        prompter_.message(QStringLiteral("The DAT files cannot be saved in ") +
                              PathText(SettingsFile()) + QStringLiteral(": ") +
                              QString::fromLocal8Bit(std::strerror(error)),
                          QStringLiteral("Error"), MessageStyle::Critical);
        fill();
        return;
    }
    showPaths(paths);
    emit datFilesChanged();
}

} // namespace cartolux
