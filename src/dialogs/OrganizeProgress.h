#pragma once

#include "common/BackgroundJob.h"

#include <QDialog>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

namespace cartolux {

// Organize collection's progress over its background jobs (the plan's reading, the run) with
// Cancel: the job stops after the step it is on. The window never waits on the storage: a job
// that does not end a second after Cancel is given up.
class OrganizeProgress final : public QDialog {
    Q_OBJECT

public:
    OrganizeProgress(QWidget* parent, const QString& title);

    // How a watched job came to its end.
    enum class End {
        Finished,  // its work was all done
        Cancelled, // Cancel stopped it, and it ended after the step it was on
        GivenUp,   // it did not end soon after Cancel or the window's end, and is left running
    };

    // Shows how far the job is, "CAPTION N of M", until it ends.
    End watch(JobState& state, const QString& caption);

    void reject() override;

private:
    QLabel* Caption;
    QProgressBar* Progress;
    QPushButton* Cancel;

    JobState* state_ = nullptr; // while a job is watched
    bool givenUp_ = false;
    bool cancelled_ = false;
    std::uint64_t runs_ = 0; // tells a late Cancel's give-up from the next job
};

} // namespace cartolux
