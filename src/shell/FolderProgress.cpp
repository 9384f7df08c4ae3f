#include "shell/FolderProgress.h"

#include "widgets/Twips.h"

#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <algorithm>

namespace cartolux {

namespace {

// Twips from the window's right edge to the left edges of the bar and the caption, and the
// caption's designed width.
constexpr int kBarFromRight = 3000;
constexpr int kCaptionFromRight = 4300;
constexpr int kCaptionWidth = 1200;

} // namespace

void FolderProgress::show(int index, int count) {
    const double dpi = LogicalDpi(window_);
    const int width = window_->frameGeometry().width();
    bar_->move(width - TwipsToPixels(kBarFromRight, dpi), bar_->y());
    caption_->setText(text_);
    // The caption's right edge stays where the design has it, before the bar; a text wider
    // than the designed caption widens it to the left.
    const int captionWidth =
        std::max(TwipsToPixels(kCaptionWidth, dpi), caption_->sizeHint().width());
    const int captionRight = width - TwipsToPixels(kCaptionFromRight - kCaptionWidth, dpi);
    caption_->setGeometry(captionRight - captionWidth, caption_->y(), captionWidth,
                          caption_->height());
    bar_->setMaximum(count);
    bar_->setValue(index);
    caption_->show();
    bar_->show();
    window_->repaint();
}

void FolderProgress::hide() {
    caption_->hide();
    bar_->hide();
}

} // namespace cartolux
