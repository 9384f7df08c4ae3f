#pragma once

#include "browser/RepaintPace.h"

#include <QString>
#include <functional>
#include <utility>

class QLabel;
class QProgressBar;
class QWidget;

namespace cartolux {

// The main window's progress caption and bar while a handler works through a folder's files,
// placed from the window's right edge.
class FolderProgress {
public:
    FolderProgress(QWidget* window, QLabel* caption, QProgressBar* bar, QString text)
        : window_(window)
        , caption_(caption)
        , bar_(bar)
        , text_(std::move(text)) {}

    // Shows file `index` of `count` and repaints the window when a repaint is due, and else
    // changes nothing; `beforeRepaint` runs just before it, so what else changed shows with it.
    void show(int index, int count, const std::function<void()>& beforeRepaint = {});
    // The same, repainting at once: where the work stopped shows while a message is up.
    void showNow(int index, int count, const std::function<void()>& beforeRepaint = {});
    void hide();

private:
    QWidget* window_;
    QLabel* caption_;
    QProgressBar* bar_;
    QString text_;
    RepaintPace pace_;
};

} // namespace cartolux
