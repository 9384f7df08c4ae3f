#pragma once

#include <QString>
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

    // Shows file `index` of `count` and repaints the window at once. Whoever does the work
    // says when a repaint is due, about 30 times a second.
    void show(int index, int count);
    void hide();

private:
    QWidget* window_;
    QLabel* caption_;
    QProgressBar* bar_;
    QString text_;
};

} // namespace cartolux
