#include "common/Version.h"
#include "shell/MainWindow.h"
#include "shell/TerminationSignals.h"
#include "widgets/QtPrompter.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cartolux"));
    QApplication::setApplicationVersion(QLatin1String(cartolux::kVersion));

    cartolux::QtPrompter prompter;
    cartolux::MainWindow window(prompter);
    prompter.setParent(&window);

    // Every way out stores the folder once: closing the window, File > Close, or the program
    // being ended from outside.
    cartolux::TerminationSignals termination(&app);
    QObject::connect(&termination, &cartolux::TerminationSignals::terminated, &window,
                     &cartolux::MainWindow::Form1_Terminate);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window,
                     &cartolux::MainWindow::Form1_Terminate);

    window.Form1_Load();
    window.show();
    return QApplication::exec();
}
