#pragma once

#include <QComboBox>
#include <QList>
#include <QStorageInfo>
#include <QString>
#include <chrono>
#include <functional>
#include <vector>

namespace cartolux {

// Drive1: the places a ROM folder can be chosen from. Here a "drive" is the home folder or a
// mounted volume, known by its root path.
class DriveList final : public QComboBox {
    Q_OBJECT

public:
    struct Drive {
        QString root;
        QString label;
    };

    explicit DriveList(QWidget* parent);

    using VolumeQuery = std::function<QList<QStorageInfo>()>;

    // The home folder first, then every mounted volume once. The system is asked for the
    // volumes' sizes too, which a hung network mount never answers: past `limit` the list holds
    // the home folder and the root alone.
    static std::vector<Drive> AvailableDrives(VolumeQuery volumes = QStorageInfo::mountedVolumes,
                                              std::chrono::milliseconds limit = kVolumeWait);
    static constexpr std::chrono::milliseconds kVolumeWait{1000};
    void setDrives(const std::vector<Drive>& drives);

    QString drive() const;
    // Selects the entry whose root is the longest leading part of the path; false if none is.
    bool setDriveOfPath(const QString& path);

private:
    std::vector<Drive> drives_;
};

} // namespace cartolux
