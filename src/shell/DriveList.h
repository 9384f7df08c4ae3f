#pragma once

#include <QComboBox>
#include <QString>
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

    // The home folder first, then every mounted volume once.
    static std::vector<Drive> AvailableDrives();
    void setDrives(const std::vector<Drive>& drives);

    QString drive() const;
    // Selects the entry whose root is the longest leading part of the path; false if none is.
    bool setDriveOfPath(const QString& path);

private:
    std::vector<Drive> drives_;
};

} // namespace cartolux
