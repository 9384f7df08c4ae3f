#include "common/Version.h"
#include "shell/Program.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cartolux"));
    QApplication::setApplicationVersion(QLatin1String(cartolux::kVersion));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(CARTOLUX_APP_ID));
    return cartolux::RunProgram();
}
