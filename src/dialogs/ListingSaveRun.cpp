#include "dialogs/ListingSaveRun.h"

#include "browser/FolderProgress.h"
#include "dialogs/ListingDialog.h"
#include "library/RomItem.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace cartolux {

namespace {

constexpr std::chrono::milliseconds kPollInterval{30};

// What the save's thread and the window share. The thread may outlive the window's wait (a
// hung mount, Escape, a shutdown), so it owns a copy of everything it reads.
struct SaveJob {
    SaveJob(ListingChoices listingChoices, const ListingFolder& listed, std::string target,
            ListingSaving saving)
        : save(std::move(saving))
        , choices(std::move(listingChoices))
        , items(listed.items.begin(), listed.items.end())
        , folder{listed.romFolder, items, listed.dirPath, listed.listError}
        , path(std::move(target))
        , count(items.size()) {}

    void run() {
        message = save(
            choices, folder, path,
            [this](std::size_t at, std::size_t of) {
                index = at;
                count = of;
            },
            [this] { return wanted.load(); });
        done = true;
    }

    const ListingSaving save;
    const ListingChoices choices;
    const std::vector<RomItem> items;
    const ListingFolder folder; // over `items`
    const std::string path;
    std::atomic<std::size_t> index{0};
    std::atomic<std::size_t> count{0};
    std::atomic<bool> wanted{true};
    std::optional<std::string> message; // set before `done`
    std::atomic<bool> done{false};
};

// Keeps the user's input from every window while a save runs; Escape ends the save. Closing a
// window is no input here, so the program can still be ended.
class InputHold final : public QObject {
public:
    explicit InputHold(std::function<void()> escape)
        : escape_(std::move(escape)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputHold() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                escape_();
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }

private:
    std::function<void()> escape_;
};

} // namespace

std::optional<std::string> RunListingSave(const ListingChoices& choices,
                                          const ListingSource& source, const std::string& path,
                                          const ListingSaving& save) {
    const auto job = std::make_shared<SaveJob>(choices, source.folder(), path, save);
    FolderProgress progress(source.window, source.caption, source.bar,
                            QStringLiteral("      Saving File..."));
    // As the listing shows its first file before reading it.
    if (!job->items.empty() && job->folder.listError == 0)
        progress.showNow(0, static_cast<int>(job->items.size()));

    QEventLoop waiting;
    QTimer poll;
    poll.setInterval(kPollInterval);
    QObject::connect(&poll, &QTimer::timeout, &waiting, [&] {
        if (job->done)
            return waiting.quit();
        progress.show(static_cast<int>(job->index), static_cast<int>(job->count));
    });
    const InputHold hold([&] { waiting.quit(); });
    std::thread([job] { job->run(); }).detach();
    poll.start();
    // Also ended by a shutdown, which ends every event loop.
    waiting.exec();
    progress.hide();
    if (!job->done) {
        job->wanted = false;
        return std::nullopt;
    }
    return job->message;
}

} // namespace cartolux
