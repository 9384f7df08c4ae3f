#include "browser/FolderProgress.h"

#include "widgets/Twips.h"

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

namespace cartolux {

namespace {

// Repainting once per file would cost more than reading the file; about 30 frames a second
// look the same.
constexpr qint64 kRepaintIntervalMs = 33;

} // namespace

void FolderProgress::show(int index, int count, const std::function<void()>& beforeRepaint) {
    // Nothing of the controls shows between repaints, and setting the bar's value alone costs
    // about a quarter of what reading the file does.
    if (sinceRepaint_.isValid() && sinceRepaint_.elapsed() < kRepaintIntervalMs)
        return;
    showNow(index, count, beforeRepaint);
}

void FolderProgress::showNow(int index, int count, const std::function<void()>& beforeRepaint) {
    const double dpi = LogicalDpi(window_);
    const int width = window_->frameGeometry().width();
    bar_->move(width - TwipsToPixels(3000, dpi), bar_->y());
    caption_->move(width - TwipsToPixels(4300, dpi), caption_->y());
    bar_->setMaximum(count);
    bar_->setValue(index);
    caption_->setText(text_);
    caption_->show();
    bar_->show();
    if (beforeRepaint)
        beforeRepaint();
    window_->repaint();
    sinceRepaint_.start();
}

void FolderProgress::hide() {
    caption_->hide();
    bar_->hide();
}

} // namespace cartolux
