#include "common/Version.h"
#include "shell/Program.h"
#include "widgets/ToolkitTranslations.h"

#include <QApplication>
#include <QLocale>
#include <clocale>

int main(int argc, char* argv[]) {
    // The user's locale before anything reads names; Qt sets it too, but only once it starts.
    std::setlocale(LC_ALL, "");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cartolux"));
    QApplication::setApplicationVersion(QLatin1String(cartolux::kVersion));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(CARTOLUX_APP_ID));
    // The program's own texts are English; the standard dialogs speak the user's language.
    cartolux::LoadToolkitTranslations(&app, QLocale());
    return cartolux::RunProgram();
}
