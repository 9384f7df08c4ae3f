#pragma once

#include "browser/RepaintPace.h"
#include "browser/RomListModel.h"
#include "common/EarlyReads.h"
#include "common/FolderReader.h"
#include "library/RomFileList.h"
#include "library/RomItem.h"
#include "library/RomListRow.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTimer;

namespace cartolux {

class ArchiveHeaderCache;

// Fills the ROM list from the names of the hidden file list, and tells the window how far it
// is while it runs and what the folder held after it. The folder and its files are read off
// the window's thread, so the window keeps answering whatever the storage does; rows still
// appear in the list's order.
class RomListLoader final : public QObject {
    Q_OBJECT

public:
    // Reads one listed item, as ReadRomListRow does; runs on the reader's threads.
    using RowReading = std::function<std::optional<RomListReading>(
        const std::string& romFolder, const RomItem& item, int& error)>;
    // Reads the hidden file list of a folder, as ReadRomFileList does, telling `found` each
    // loose ROM's name as it finds it; runs on a reader thread.
    using ListReading = std::function<RomFileList(const std::string& folder, bool archives,
                                                  const RomFileList::FoundRom& found)>;

    // Archived items are read through `archiveHeaders`, which is written when a load ends.
    RomListLoader(RomListModel* rows, std::shared_ptr<ArchiveHeaderCache> archiveHeaders,
                  QObject* parent);
    ~RomListLoader() override;

    // Ends a running load and starts this one. It stops at the first item that cannot be
    // read, after saying so; the rows before it stay. A folder whose entries could not be told
    // apart is said to be unreadable, with no rows.
    void load(const std::string& romFolder, const RomFileList& list);
    // The same, reading the file list of `folder` first: listRead() hands it over before any of
    // its rows shows, and a load ended before then hands over nothing.
    void readAndLoad(const std::string& romFolder, const std::string& folder, bool archives);
    // Ends a running load where it is: its rows stay, the status texts keep the last complete
    // load's, and the progress is hidden.
    void cancel();
    bool loading() const { return listing_ != nullptr || reader_ != nullptr; }

    // How each file is read; ReadRomListRow unless a test slows it down.
    void setRowReading(RowReading reading) { rowReading_ = std::move(reading); }
    // How the folder is read; ReadRomFileList unless a test holds it.
    void setListReading(ListReading reading) { listReading_ = std::move(reading); }

signals:
    // The file list the running load read, whole, on the window's thread.
    void listRead(const cartolux::RomFileList& list);
    // File `index` of `count` is being read, and the rows before it are in the list: a repaint
    // is due. A count of 0 while the folder itself has not answered yet.
    void progressed(int index, int count);
    // Nothing is being read any more: the progress goes.
    void progressEnded();
    // Every file was read: how many and their bytes.
    void completed(std::size_t files, std::uint64_t bytes);
    // The load stopped at what `message` names. Rows and progress show where it stopped.
    void failed(const QString& message);
    // A load ended: complete, stopped by a file, cancelled or replaced by the next one.
    void finished();

private:
    struct FileReading {
        std::optional<RomListReading> row; // none when the load stops at the file
        int error = 0;
    };

    void start(const std::string& romFolder);
    void readItems(const RomFileList& list);
    [[nodiscard]] FolderReader<FileReading>::ReadItem itemReading(const RomFileList& list) const;
    void takeList();
    void takeRows();
    void showPending();
    void showProgress(int index, int count);
    void stopAt(std::size_t index, int error);
    void stopAtFolder(const std::string& folder, int error);
    void complete();
    void end();
    int fileBeingRead() const;

    RomListModel* rows_;
    std::shared_ptr<ArchiveHeaderCache> archiveHeaders_;
    RowReading rowReading_;
    ListReading listReading_;
    RepaintPace pace_;
    QTimer* poll_;
    std::unique_ptr<FolderReader<RomFileList>> listing_; // while the folder is read
    // The rows of the folder's loose ROMs read as the folder is, until its files are read.
    std::shared_ptr<EarlyReads<FileReading>> early_;
    QElapsedTimer sinceStart_;
    std::unique_ptr<FolderReader<FileReading>> reader_; // while its files are read
    std::string romFolder_;
    RomListModel::Items items_;              // the list's own, shared with the rows and the readers
    std::vector<RomListModel::Row> pending_; // read, in order, and not yet in the list
    std::uint64_t totalBytes_ = 0;
    std::uint64_t generation_ = 0; // counts loads, so a load ended meanwhile is told apart
};

} // namespace cartolux
