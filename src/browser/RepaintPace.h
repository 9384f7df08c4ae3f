#pragma once

#include <QElapsedTimer>

namespace cartolux {

// Repainting once per file would cost more than reading the file; about 30 frames a second
// look the same. Tells whether the next repaint of a progress is due.
class RepaintPace {
public:
    bool due() const { return !since_.isValid() || since_.elapsed() >= kIntervalMs; }
    void repainted() { since_.start(); }

private:
    static constexpr qint64 kIntervalMs = 33;
    QElapsedTimer since_;
};

} // namespace cartolux
