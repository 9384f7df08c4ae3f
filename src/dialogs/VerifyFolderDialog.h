#pragma once

#include "common/BackgroundJob.h"
#include "verify/DumpTargets.h"
#include "verify/VerifyFiles.h"

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

namespace cartolux {

// What a run over the files a walk found gives: the walk's findings, and the outcomes in the
// order of its targets.
struct VerifiedTargets {
    DumpTargets found;
    std::vector<VerifyOutcome> outcomes;
    bool cancelled = false; // Cancel, Escape or a give-up ended the run before its end
};

// Tools > Verify folder...: the files are read on other threads while this shows how far they
// are, until they are done or "Cancel" stops the files not yet begun. Files that do not end
// soon after, as on a hung mount, are given up: the dialog never waits on the storage.
class VerifyFolderDialog final : public QDialog {
    Q_OBJECT

public:
    explicit VerifyFolderDialog(QWidget* parent);

    // The outcomes in the order of `targets`; a file Cancel left unread has ECANCELED, and so
    // has every file of a run that was given up.
    std::vector<VerifyOutcome> run(const std::vector<VerifyTarget>& targets);
    // The same for the files a walk of the paths finds, walked on the run's thread as well: a
    // folder tree on slow storage takes its time, and Cancel ends the walk too.
    VerifiedTargets run(const std::vector<std::string>& paths, const TargetWalk& walk);

    // Escape and the window's close cancel; the dialog closes once the threads are done, or
    // gives them up a second later.
    void reject() override;

    // How the files are verified: VerifyFiles, unless a test holds them as a hung mount would.
    using Verifying = std::function<std::vector<VerifyOutcome>(
        const std::vector<VerifyTarget>& targets, const VerifyRun& run)>;
    void setVerifying(Verifying verifying) { verifying_ = std::move(verifying); }

private:
    QLabel* Caption;
    QProgressBar* Progress;
    QPushButton* Cancel;

    // The file the run finished last, handed from its thread to the window's.
    class LastDone;
    using Job = BackgroundJob<VerifiedTargets>;
    using Work = std::function<VerifiedTargets(JobState& state, LastDone& last)>;

    // Runs the work behind the progress until it ends, or until it is given up: nothing then.
    std::optional<VerifiedTargets> runJob(const Work& work, std::size_t count);
    // The targets read through the cache on the job's thread, telling `last`.
    static std::vector<VerifyOutcome> verify(const Verifying& verifying,
                                             const std::vector<VerifyTarget>& targets,
                                             JobState& state, LastDone& last);
    // "Verifying ROMs... 3 of 12: NAME", the name of the last file done; the count is never cut.
    void showDone(std::size_t done, const std::string& last);

    Verifying verifying_;
    std::optional<Job> job_; // while a run is on
    bool givenUp_ = false;
    std::uint64_t runs_ = 0; // tells a late Cancel's give-up from the next run
};

} // namespace cartolux
