/*
 * Runs the event loop in slices of at most about 50 ms, checking load state and deadline between
 * them.
 */
#include "support/RomListLoad.h"

#include "shell/MainWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace cartolux::test {

bool WaitForRomList(MainWindow& window, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (window.LoadingRomList() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return !window.LoadingRomList();
}

} // namespace cartolux::test
