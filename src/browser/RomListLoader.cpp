#include "browser/RomListLoader.h"

#include "browser/RomListModel.h"
#include "browser/RomListRow.h"
#include "browser/StatusTexts.h"
#include "shell/Prompter.h"
#include "shell/Twips.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QWidget>

namespace cartolux {

namespace {

// Repainting once per file would cost more than reading the file; about 30 frames a second
// look the same.
constexpr qint64 kRepaintIntervalMs = 33;

char DecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point.at(0).unicode() < 0x80 ? point.at(0).toLatin1() : '.';
}

} // namespace

void RomListLoader::showProgress(int index, int count) {
    const double dpi = LogicalDpi(t_.window);
    const int width = t_.window->frameGeometry().width();
    t_.bar->move(width - TwipsToPixels(3000, dpi), t_.bar->y());
    t_.caption->move(width - TwipsToPixels(4300, dpi), t_.caption->y());
    t_.bar->setMaximum(count);
    t_.bar->setValue(index);
    t_.caption->setText(QStringLiteral("Loading ROMs..."));
    t_.caption->show();
    t_.bar->show();
}

void RomListLoader::hideProgress() {
    t_.caption->hide();
    t_.bar->hide();
}

void RomListLoader::load(const std::string& romFolder, const std::vector<std::string>& names) {
    t_.rows->clear();
    const int count = static_cast<int>(names.size());
    std::vector<RomListModel::Row> pending;
    QElapsedTimer sinceRepaint;
    std::uint64_t totalBytes = 0;

    for (int i = 0; i < count; ++i) {
        showProgress(i, count);
        if (!sinceRepaint.isValid() || sinceRepaint.elapsed() >= kRepaintIntervalMs) {
            t_.rows->append(std::move(pending));
            t_.window->repaint();
            sinceRepaint.start();
        }
        const std::string& name = names[static_cast<std::size_t>(i)];
        const std::string path = romFolder + name;
        RomListReading reading = ReadRomListRow(path);
        if (reading.error != 0) {
            pending.push_back({name, {}});
            t_.rows->append(std::move(pending));
            t_.prompter->message(
                QFile::decodeName(QByteArray::fromStdString(ReadErrorMessage(path, reading.error))),
                QStringLiteral("Error"), MessageStyle::Critical);
            hideProgress();
            return;
        }
        pending.push_back({name, std::move(reading.cells)});
        totalBytes += reading.length;
    }
    t_.rows->append(std::move(pending));
    t_.countPanel->setText(QString::fromStdString(FileCountText(names.size())));
    t_.sizePanel->setText(QString::fromStdString(FolderSizeText(totalBytes, DecimalSeparator())));
    hideProgress();
}

} // namespace cartolux
