#pragma once

#include "support/TemporaryFolder.h"

#include <QString>

namespace cartolux::test {

// A home, a config folder, a cache folder and a current directory of their own for one test, so the
// program's settings and start folder never touch the real ones. Restores the current directory on
// exit.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    QString home() const { return root_.filePath(QStringLiteral("home")); }
    QString settingsFile() const;
    // Writes a settings file that starts the window on `romFolder` with the DAT file, if any,
    // and a runnable emulator.
    void writeSettings(const QString& romFolder, const QString& dat = {}) const;
    // A new folder below the sandbox (parents made as needed), returned as an absolute path.
    QString folder(const QString& relative) const;
    void enter(const QString& folder) const;

private:
    TemporaryFolder root_;
    QString previousDirectory_;
};

} // namespace cartolux::test
