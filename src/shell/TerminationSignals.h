#pragma once

#include <QObject>

class QSocketNotifier;

namespace cartolux {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the event loop, so a program ended from
// outside still shuts down in order (and remembers its folder).
class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent);

signals:
    void terminated();

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace cartolux
