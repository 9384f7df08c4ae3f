#include "dialogs/ListingSaveRun.h"

#include "common/BackgroundJob.h"
#include "dialogs/ListingDialog.h"
#include "library/RomItem.h"
#include "widgets/InputHold.h"
#include "widgets/JobWatch.h"

#include <QEventLoop>
#include <functional>
#include <memory>
#include <vector>

namespace cartolux {

namespace {

// What the save's thread reads. The thread may outlive the window's wait (a hung mount, Escape,
// a shutdown), so it owns a copy of everything.
struct SaveInput {
    SaveInput(ListingChoices listingChoices, const ListingFolder& listed, std::string target,
              ListingSaving saving)
        : save(std::move(saving))
        , choices(std::move(listingChoices))
        , items(listed.items.begin(), listed.items.end())
        , folder{listed.romFolder, items, listed.dirPath, listed.listError, listed.archiveHeaders}
        , path(std::move(target)) {}

    std::optional<std::string> run(JobState& state) const {
        return save(
            choices, folder, path,
            [&state](std::size_t at, std::size_t of) { state.progress(at, of); },
            [&state] { return !state.cancelled(); });
    }

    const ListingSaving save;
    const ListingChoices choices;
    const std::vector<RomItem> items;
    const ListingFolder folder; // over `items`
    const std::string path;
};

} // namespace

std::optional<std::string> RunListingSave(const ListingChoices& choices,
                                          const ListingSource& source, const std::string& path,
                                          const ListingSaving& save) {
    const auto input = std::make_shared<const SaveInput>(choices, source.folder(), path, save);
    const int count = static_cast<int>(input->items.size());
    // As the listing shows its first file before reading it.
    if (count > 0 && input->folder.listError == 0)
        source.showProgress(0, count);

    BackgroundJob<std::optional<std::string>> job(
        [input](JobState& state) { return input->run(state); }, input->items.size());
    JobState& state = job.state();
    QEventLoop waiting;
    JobWatch watch(state);
    QObject::connect(&watch, &JobWatch::progressed, &waiting,
                     [&source](std::size_t done, std::size_t of) {
                         source.showProgress(static_cast<int>(done), static_cast<int>(of));
                     });
    QObject::connect(&watch, &JobWatch::ended, &waiting, &QEventLoop::quit);
    const InputHold hold([&] { waiting.quit(); });
    // Also ended by a shutdown, which ends every event loop.
    waiting.exec();
    source.hideProgress();
    if (!state.ended()) {
        state.cancel();
        return std::nullopt;
    }
    return job.take();
}

} // namespace cartolux
