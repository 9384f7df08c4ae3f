#include "browser/RomListLoader.h"

#include "browser/FolderProgress.h"
#include "browser/RomListModel.h"
#include "browser/RomListRow.h"
#include "browser/StatusTexts.h"
#include "common/ErrorText.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

#include <QLabel>
#include <QLocale>

namespace cartolux {

namespace {

char DecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point.at(0).unicode() < 0x80 ? point.at(0).toLatin1() : '.';
}

} // namespace

void RomListLoader::load(const std::string& romFolder, const std::vector<RomItem>& items) {
    t_.rows->clear();
    const int count = static_cast<int>(items.size());
    std::vector<RomListModel::Row> pending;
    FolderProgress progress(t_.window, t_.caption, t_.bar, QStringLiteral("Loading ROMs..."));
    std::uint64_t totalBytes = 0;

    for (int i = 0; i < count; ++i) {
        // The rows read so far show with the repaint.
        progress.show(i, count, [&] { t_.rows->append(std::move(pending)); });
        const RomItem& item = items[static_cast<std::size_t>(i)];
        int error = 0;
        std::optional<RomListReading> reading = ReadRomListRow(romFolder, item, error);
        if (!reading) {
            pending.push_back({item, {}});
            progress.showNow(i, count, [&] { t_.rows->append(std::move(pending)); });
            t_.prompter->message(PathText(ReadErrorMessage(ItemPath(romFolder, item), error)),
                                 QStringLiteral("Error"), MessageStyle::Critical);
            progress.hide();
            return;
        }
        pending.push_back({item, std::move(reading->cells), std::move(reading->secondOpinion)});
        totalBytes += reading->length;
    }
    t_.rows->append(std::move(pending));
    t_.countPanel->setText(QString::fromStdString(FileCountText(items.size())));
    t_.sizePanel->setText(QString::fromStdString(FolderSizeText(totalBytes, DecimalSeparator())));
    progress.hide();
}

} // namespace cartolux
