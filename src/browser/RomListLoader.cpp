#include "browser/RomListLoader.h"

#include "archive/ArchiveHeaderCache.h"
#include "browser/RomListModel.h"
#include "common/ErrorText.h"
#include "library/RomItemReading.h"
#include "widgets/QtText.h"

#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <malloc.h>

namespace cartolux {

namespace {

// About the progress's repaint interval.
constexpr int kPollMs = 33;
// Rows a frame holds at the least on a warm local disk, so the window wakes once a frame.
constexpr std::size_t kRowsPerWake = 64;
// A folder that has not answered after this long is slow or hung storage: the caption tells
// the user the window waits on it, and that Escape ends the wait.
constexpr qint64 kQuietFolderMs = 250;

// The readers' threads allocate their small blocks in heaps of their own, and what the window
// frees there stays resident unless given back: each load of a large folder would leave the
// window larger.
void GiveBackFreePages() {
    ::malloc_trim(0);
}

} // namespace

RomListLoader::RomListLoader(RomListModel* rows, std::shared_ptr<ArchiveHeaderCache> archiveHeaders,
                             QObject* parent)
    : QObject(parent)
    , rows_(rows)
    , archiveHeaders_(std::move(archiveHeaders))
    , rowReading_(
          [cache = archiveHeaders_](const std::string& romFolder, const RomItem& item, int& error) {
              return ReadRomListRow(romFolder, item, error, cache.get());
          })
    , listReading_([cache = archiveHeaders_](const std::string& folder, bool archives,
                                             const RomFileList::FoundRom& found) {
        return ReadRomFileList(folder, archives, cache, found);
    })
    , poll_(new QTimer(this)) {
    // The reader tells of rows a frame's worth at a time; the rest, and the progress while
    // storage keeps the files waiting, show at the frame rate.
    poll_->setInterval(kPollMs);
    connect(poll_, &QTimer::timeout, this, &RomListLoader::takeRows);
}

// The reader's threads never call back once it is gone.
RomListLoader::~RomListLoader() = default;

void RomListLoader::load(const std::string& romFolder, const RomFileList& list) {
    start(romFolder);
    readItems(list);
}

void RomListLoader::readAndLoad(const std::string& romFolder, const std::string& folder,
                                bool archives) {
    start(romFolder);
    // The folder's loose ROMs are read as its reading finds them, by as many threads as its
    // files will be; they stop once the folder is read whole, and the files' readers take what
    // they read.
    early_ = std::make_shared<EarlyReads<FileReading>>(
        [romFolder, read = rowReading_](const std::string& name) {
            FileReading reading;
            reading.row = read(romFolder, LooseRomItem(name), reading.error);
            return reading;
        },
        ReadLimits{}.firstThreads);
    // Called on the reader's thread: the list is taken on the window's.
    auto ready = [this] {
        QMetaObject::invokeMethod(this, &RomListLoader::takeRows, Qt::QueuedConnection);
    };
    listing_ = std::make_unique<FolderReader<RomFileList>>(
        1,
        [folder, archives, read = listReading_, early = early_](std::size_t) {
            RomFileList list =
                read(folder, archives, [&early](const std::string& name) { early->found(name); });
            early->stop();
            return list;
        },
        ready);
    sinceStart_.start();
    poll_->start();
}

void RomListLoader::start(const std::string& romFolder) {
    cancel();
    ++generation_;
    romFolder_ = romFolder;
    items_ = std::make_shared<const std::vector<RomItem>>();
    totalBytes_ = 0;
    pending_.clear();
    rows_->clear();
    GiveBackFreePages();
    rows_->setLoading(true);
}

void RomListLoader::readItems(const RomFileList& list) {
    // A folder whose entries cannot be told apart would pass for one without ROMs.
    if (const int error = list.error())
        return stopAtFolder(list.path(), error);
    items_ = list.sharedItems();
    rows_->setItems(items_);
    if (items_->empty())
        return complete();
    showProgress(0, static_cast<int>(items_->size()));
    // Called on a reader thread: the rows are taken on the window's.
    auto ready = [this] {
        QMetaObject::invokeMethod(this, &RomListLoader::takeRows, Qt::QueuedConnection);
    };
    reader_ = std::make_unique<FolderReader<FileReading>>(items_->size(), itemReading(list), ready,
                                                          ReadLimits{.readyBatch = kRowsPerWake});
    poll_->start();
}

// An item read as the folder was is taken from there; the others are read now.
FolderReader<RomListLoader::FileReading>::ReadItem
RomListLoader::itemReading(const RomFileList& list) const {
    return [folder = romFolder_, items = items_, read = rowReading_, early = early_,
            list](std::size_t index) {
        if (const std::optional<std::size_t> place = early ? list.foundPlace(index) : std::nullopt)
            if (std::optional<FileReading> reading = early->take(*place))
                return std::move(*reading);
        FileReading reading;
        reading.row = read(folder, (*items)[index], reading.error);
        return reading;
    };
}

void RomListLoader::cancel() {
    if (!loading())
        return;
    listing_.reset();
    early_.reset();
    reader_.reset();
    showPending();
    end();
}

// The caption has no count to show while the folder is read: the bar shows it is busy.
void RomListLoader::takeList() {
    std::vector<RomFileList> read = listing_->takeReady();
    if (read.empty()) {
        if (sinceStart_.elapsed() >= kQuietFolderMs && pace_.due())
            showProgress(0, 0);
        return;
    }
    listing_.reset();
    emit listRead(read.front());
    readItems(read.front());
}

void RomListLoader::takeRows() {
    if (listing_)
        return takeList();
    if (!reader_)
        return;
    const std::size_t first = reader_->taken();
    std::vector<FileReading> readings = reader_->takeReady();
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const std::size_t index = first + i;
        if (!readings[i].row)
            return stopAt(index, readings[i].error);
        pending_.push_back(
            {index, std::move(readings[i].row->cells), std::move(readings[i].row->secondOpinion)});
        totalBytes_ += readings[i].row->length;
    }
    if (reader_->atEnd())
        return complete();
    // Rows join the list with the repaint: one insertion per frame costs the views far less
    // than one per file.
    if (!pace_.due())
        return;
    showPending();
    showProgress(fileBeingRead(), static_cast<int>(items_->size()));
}

void RomListLoader::showPending() {
    rows_->append(std::move(pending_));
    pending_.clear();
}

void RomListLoader::showProgress(int index, int count) {
    emit progressed(index, count);
    pace_.repainted();
}

// The bar never reaches its end: during the last file it shows (n - 1) of n.
int RomListLoader::fileBeingRead() const {
    return static_cast<int>(std::min(reader_->taken(), items_->size() - 1));
}

// The files after the one that failed may have been read, but never show.
void RomListLoader::stopAt(std::size_t index, int error) {
    reader_.reset();
    early_.reset();
    const std::uint64_t generation = generation_;
    pending_.push_back({index, {}});
    showPending();
    // The rows before it stay, sorted as the list is while the message is up.
    rows_->setLoading(false);
    showProgress(static_cast<int>(index), static_cast<int>(items_->size()));
    emit failed(PathText(ReadErrorMessage(ItemPath(romFolder_, (*items_)[index]), error)));
    // A load started while the message was up owns the progress now.
    if (generation == generation_)
        end();
}

void RomListLoader::stopAtFolder(const std::string& folder, int error) {
    early_.reset();
    const std::uint64_t generation = generation_;
    poll_->stop();
    emit progressEnded();
    rows_->setLoading(false);
    emit failed(ReadableText(ReadErrorMessage(folder, error)));
    if (generation == generation_)
        emit finished();
}

void RomListLoader::complete() {
    reader_.reset();
    early_.reset();
    showPending();
    emit completed(items_->size(), totalBytes_);
    end();
}

void RomListLoader::end() {
    poll_->stop();
    emit progressEnded();
    rows_->setLoading(false);
    // After the rows are shown, so the cache's write never holds them up.
    if (archiveHeaders_)
        archiveHeaders_->flush();
    GiveBackFreePages();
    emit finished();
}

} // namespace cartolux
