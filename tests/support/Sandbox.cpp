/*
 * Gives a test its own directory tree by pointing HOME and the XDG variables into a temporary
 * folder and making its home the current directory. Construct it before the code under test looks
 * up any of these paths. Settings go below the config folder, where settingsFile() points.
 */
#include "support/Sandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <cstdlib>

namespace cartolux::test {

Sandbox::Sandbox()
    : previousDirectory_(QDir::currentPath()) {
    QDir(root_.path()).mkpath(QStringLiteral("home"));
    QDir(root_.path()).mkpath(QStringLiteral("config"));
    QDir(root_.path()).mkpath(QStringLiteral("cache"));
    qputenv("HOME", QFile::encodeName(home()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root_.filePath(QStringLiteral("config"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root_.filePath(QStringLiteral("cache"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root_.filePath(QStringLiteral("data"))));
    enter(home());
}

Sandbox::~Sandbox() {
    // Runs before root_ is destroyed, so the process has left the temporary folder by the time it
    // is removed.
    QDir::setCurrent(previousDirectory_);
}

QString Sandbox::settingsFile() const {
    return root_.filePath(QStringLiteral("config/cartolux/Cartlx.ini"));
}

void Sandbox::writeSettings(const QString& romFolder, const QString& dat) const {
    // The constructor makes only "config"; the program's folder inside it is made here.
    QDir().mkpath(QFileInfo(settingsFile()).path());
    QFile file(settingsFile());
    // QVERIFY returns from the enclosing function on failure, which is why this one returns void.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[General]\nPath=/bin/sh\nCommand=\nRom=" + QFile::encodeName(romFolder) +
               (dat.isEmpty() ? QByteArray() : "\nDat=" + QFile::encodeName(dat)) + "\n");
}

QString Sandbox::folder(const QString& relative) const {
    QDir(root_.path()).mkpath(relative);
    return QDir::cleanPath(root_.filePath(relative));
}

void Sandbox::enter(const QString& folder) const {
    QDir::setCurrent(folder);
}

} // namespace cartolux::test
