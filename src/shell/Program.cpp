#include "shell/Program.h"

#include "shell/MainWindow.h"
#include "shell/TerminationSignals.h"
#include "widgets/QtPrompter.h"

#include <QApplication>

namespace cartolux {

int RunProgram(const std::optional<std::string>& folder) {
    QtPrompter prompter;
    MainWindow window(prompter);
    prompter.setParent(&window);

    // Every way out stores the folder once: closing the window, File > Close, or the program
    // being ended from outside, also while a message box is up.
    TerminationSignals termination(&window);
    QObject::connect(&termination, &TerminationSignals::terminated, &window,
                     &MainWindow::Form1_Terminate);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &window, &MainWindow::Form1_Terminate);

    window.Form1_Load(folder);
    // Ended while start-up still ran (a signal at one of its message boxes): the window never
    // shows, and the event loop would not know that it has been asked to end.
    if (window.hasShutDown())
        return 0;
    window.show();
    return QApplication::exec();
}

} // namespace cartolux
