/*
 * Runs the event loop on the caller's thread, sleeping between events, until the load ends.
 */
#include "WindowLoad.h"

#include "shell/MainWindow.h"

#include <QCoreApplication>

namespace cartolux::bench {

void WaitForLoad(const MainWindow& window) {
    while (window.LoadingRomList())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

} // namespace cartolux::bench
