/*
 * Fills a combo box with places to browse and turns its rows back into root paths. Volumes found
 * within a time limit pass with the home folder through DriveChoices, whose result setDrives()
 * stores and shows in the same order. A row number therefore indexes drives_ directly, and both
 * the lookup and the selection by path rely on that.
 */
#include "shell/DriveList.h"

#include "common/AnswerWithin.h"
#include "views/DriveChoices.h"
#include "widgets/ComboBoxName.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <utility>

namespace cartolux {

namespace {

bool IsLeadingPart(const QString& root, const QString& path) {
    // Adding a slash to "/" would give "//", which "/home" does not start with.
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // The added slash keeps matches to whole names: "/mnt/a" leads "/mnt/a/roms" but not
    // "/mnt/ab".
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

QString ShownName(const DriveList::Drive& drive) {
    return drive.label.isEmpty()
               ? drive.root
               : drive.root + QStringLiteral("  [") + drive.label + QLatin1Char(']');
}

} // namespace

DriveList::DriveList(QWidget* parent)
    : QComboBox(parent) {
    setObjectName(QStringLiteral("Drive1"));
    HearComboBoxByName(this);
    setDrives(AvailableDrives());
}

std::vector<DriveList::Drive> DriveList::AvailableDrives(VolumeQuery volumes,
                                                         std::chrono::milliseconds limit) {
    // Roots go out through encodeName and come back through decodeName below; the two must stay
    // paired.
    const auto choice = [](const QString& root, const QString& label) {
        return DriveChoice{QFile::encodeName(root).toStdString(), label.toStdString()};
    };
    std::vector<DriveChoice> found;
    // A hung volume list leaves the home folder and the root.
    if (const std::optional<QList<QStorageInfo>> mounted =
            AnswerWithin<QList<QStorageInfo>>(limit, std::move(volumes))) {
        for (const QStorageInfo& volume : *mounted) {
            // An empty root path is no place at all, and cleanPath would make it ".".
            const QString root =
                volume.rootPath().isEmpty() ? QString() : QDir::cleanPath(volume.rootPath());
            // A name equal to the root is dropped, or the row could read "/mnt/a  [/mnt/a]".
            found.push_back(
                choice(root, volume.displayName() == root ? QString() : volume.displayName()));
        }
    }
    std::vector<Drive> drives;
    for (const DriveChoice& drive :
         DriveChoices(choice(QDir::cleanPath(QDir::homePath()), tr("Home")), found))
        drives.push_back({QFile::decodeName(QByteArray::fromStdString(drive.root)),
                          QString::fromStdString(drive.label)});
    return drives;
}

void DriveList::setDrives(const std::vector<Drive>& drives) {
    // Clearing and refilling move the current index, which listeners would otherwise take for a
    // choice.
    const QSignalBlocker blocker(this);
    drives_ = drives;
    clear();
    for (const Drive& drive : drives_)
        addItem(ShownName(drive));
}

QString DriveList::drive() const {
    const int index = currentIndex();
    // The index is -1 while nothing is selected, which gives an empty path.
    return index >= 0 && index < static_cast<int>(drives_.size()) ? drives_[index].root : QString();
}

bool DriveList::setDriveOfPath(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    int best = -1;
    for (int i = 0; i < static_cast<int>(drives_.size()); ++i) {
        // For "/home/u/roms", "/home/u" beats "/"; between equal lengths the earlier row stays.
        if (IsLeadingPart(drives_[i].root, clean) &&
            (best < 0 || drives_[i].root.size() > drives_[best].root.size()))
            best = i;
    }
    if (best < 0)
        return false;
    // Signals are not blocked here, so a changed row reaches directly connected listeners before
    // this returns.
    setCurrentIndex(best);
    return true;
}

} // namespace cartolux
