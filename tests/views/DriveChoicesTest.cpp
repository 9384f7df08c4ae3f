// The drive list: the home folder first, every volume once, never an empty root, always "/".
#include "views/DriveChoices.h"

#include <QTest>

using namespace cartolux;

Q_DECLARE_METATYPE(std::vector<DriveChoice>)

namespace {

QStringList Roots(const std::vector<DriveChoice>& drives) {
    QStringList roots;
    for (const DriveChoice& drive : drives)
        roots << QString::fromStdString(drive.root);
    return roots;
}

} // namespace

class DriveChoicesTest final : public QObject {
    Q_OBJECT

private slots:
    void homeVolumesAndRoot_data();
    void homeVolumesAndRoot();
    void labelsStayWithTheirVolume();
};

void DriveChoicesTest::homeVolumesAndRoot_data() {
    QTest::addColumn<std::vector<DriveChoice>>("volumes");
    QTest::addColumn<QStringList>("roots");

    QTest::newRow("root and a disk") << std::vector<DriveChoice>{{"/", ""}, {"/media/usb", ""}}
                                     << QStringList{"/home/ann", "/", "/media/usb"};
    // A chroot or a container: "/" is no mount point of its own and comes back without a root.
    QTest::newRow("root is no mount point") << std::vector<DriveChoice>{{"", ""}, {"/proc", ""}}
                                            << QStringList{"/home/ann", "/proc", "/"};
    QTest::newRow("no volumes") << std::vector<DriveChoice>{} << QStringList{"/home/ann", "/"};
    QTest::newRow("each once")
        << std::vector<DriveChoice>{{"/", ""}, {"/home/ann", ""}, {"/", ""}, {"", ""}, {"", ""}}
        << QStringList{"/home/ann", "/"};
}

void DriveChoicesTest::homeVolumesAndRoot() {
    QFETCH(std::vector<DriveChoice>, volumes);
    QFETCH(QStringList, roots);
    QCOMPARE(Roots(DriveChoices({"/home/ann", "Home"}, volumes)), roots);
}

void DriveChoicesTest::labelsStayWithTheirVolume() {
    const std::vector<DriveChoice> drives =
        DriveChoices({"/", "Home"}, {{"/", "root"}, {"/media/usb", "USB STICK"}});
    QCOMPARE(drives.size(), std::size_t{2});
    QCOMPARE(drives[0].label, std::string("Home")); // a home at "/" is the root's entry
    QCOMPARE(drives[1].label, std::string("USB STICK"));
}

QTEST_GUILESS_MAIN(DriveChoicesTest)
#include "DriveChoicesTest.moc"
