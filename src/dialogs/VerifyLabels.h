#pragma once

class QLabel;

namespace cartolux {

struct VerifyLines;

// The labels a dialog shows a ROM's checksum and digests in.
struct VerifyLabels {
    QLabel* checksum;
    QLabel* crc32;
    QLabel* sha1;
    QLabel* datGame;
    QLabel* datCaption;
};

// Fills the labels from `lines`; the DAT row shows only where the DATs were looked in.
void ShowVerifyLines(const VerifyLabels& labels, const VerifyLines& lines);

} // namespace cartolux
