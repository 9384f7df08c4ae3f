#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace cartolux {

// Keeps the user's input from every window while work runs off the window's thread, so nothing
// starts beside it; Escape calls `escape`. Closing a window is no input here, so the program can
// still be ended. The input of `open`, the dialog that shows the work, is let through.
class InputHold final : public QObject {
public:
    explicit InputHold(std::function<void()> escape, QWidget* open = nullptr);
    ~InputHold() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool toOpen(QObject* watched) const;

    std::function<void()> escape_;
    QPointer<QWidget> open_;
};

} // namespace cartolux
