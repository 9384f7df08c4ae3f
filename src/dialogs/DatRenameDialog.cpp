/*
 * Shows a rename plan as a table and carries it out when the user agrees. The caller is held in a
 * modal loop meanwhile; the click handler runs inside that loop and leaves the steps that count as
 * renamed for the caller to receive at the end. The plan stays as it was shown while the job
 * changes a copy, and comparing the two index by index tells which planned renames went through.
 */
#include "dialogs/DatRenameDialog.h"

#include "edit/RenameRun.h"
#include "verify/VerifyCache.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace cartolux {

DatRenameDialog::DatRenameDialog(QWidget* parent, Prompter& prompter)
    : QDialog(parent)
    , prompter_(prompter) {
    setObjectName(QStringLiteral("DatRename"));
    setWindowTitle(QStringLiteral("Rename to DAT names"));
    setModal(true);
    resize(700, 420);

    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Plan = new QTableWidget(0, 4, this);
    Plan->setObjectName(QStringLiteral("Plan"));
    Plan->setAccessibleName(QStringLiteral("Rename plan"));
    Plan->setHorizontalHeaderLabels({QStringLiteral("File"), QStringLiteral("New name"),
                                     QStringLiteral("Goes along"), QStringLiteral("Why not")});
    // The renames work from plan_, so text edited in the table would change nothing.
    Plan->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Plan->verticalHeader()->hide();
    Plan->horizontalHeader()->setStretchLastSection(true);
    RenameButton = new QPushButton(QStringLiteral("&Rename"), this);
    RenameButton->setObjectName(QStringLiteral("RenameButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(RenameButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Summary);
    layout->addWidget(Plan, 1);
    layout->addLayout(buttons);

    connect(RenameButton, &QPushButton::clicked, this, &DatRenameDialog::Rename_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Clears done_ first, so a cancelled run returns nothing rather than the steps of an earlier one.
// A plan of 12 steps with 9 renames reads "9 of 12 files take their DAT names."; one with no
// renames can be looked at but not started.
std::vector<RenameStep> DatRenameDialog::run(std::vector<RenameStep> plan) {
    plan_ = std::move(plan);
    done_.clear();
    const std::size_t renames = RenamesIn(plan_);
    Summary->setText(
        QStringLiteral("%1 of %2 files take their DAT names.").arg(renames).arg(plan_.size()));
    Plan->setAccessibleDescription(Summary->text());
    RenameButton->setEnabled(renames > 0);
    Plan->setRowCount(0);
    Plan->setRowCount(static_cast<int>(plan_.size()));
    for (std::size_t row = 0; row < plan_.size(); ++row) {
        const RenamePlanRow cells = RenamePlanRowOf(plan_[row]);
        // The cells come in the order of the table's headings. Column 3, the reason, is UTF-8
        // text; the others are converted as paths.
        for (std::size_t column = 0; column < cells.size(); ++column)
            Plan->setItem(static_cast<int>(row), static_cast<int>(column),
                          new QTableWidgetItem(column == 3 ? Utf8Text(cells[column])
                                                           : PathText(cells[column])));
    }
    exec();
    return done_;
}

void DatRenameDialog::Rename_Click() {
    struct Renamed {
        std::vector<RenameStep> steps;
        std::optional<std::string> problem; // why the journal kept no run
    };
    // The progress total counts renames only, not the steps that keep their names: 9 in a plan of
    // 12 with 3 kept.
    const std::size_t renames = static_cast<std::size_t>(
        std::count_if(plan_.begin(), plan_.end(), [](const RenameStep& step) {
            return step.action == RenameStep::Action::Rename;
        }));
    const std::optional<Renamed> renamed = wait_.run<Renamed>(
        QStringLiteral("Renaming files..."),
        [steps = plan_](JobState& state) mutable {
            VerifyCache cache;
            std::optional<std::string> problem = RenameJournaled(
                steps, {.cache = &cache,
                        .progress = [&state](std::size_t done,
                                             std::size_t count) { state.progress(done, count); },
                        .cancelled =
                            [&state] {
                                return state.cancelled();
                            }});
            return Renamed{std::move(steps), std::move(problem)};
        },
        renames);
    // This hides the dialog and tells exec to end, but run goes on only after this method returns,
    // so what is put in done_ below still reaches the caller.
    accept();
    // Given up, the renames may still be under way: the list is read again all the same.
    if (!renamed) {
        // How far the job came is unknown, so each planned rename is reported. The caller cannot
        // take these steps as proof that the new names exist.
        for (const RenameStep& step : plan_) {
            if (step.action == RenameStep::Action::Rename)
                done_.push_back(step);
        }
        return;
    }
    // done_ stays empty here, so run reports no file as renamed.
    if (renamed->problem) {
        prompter_.message(PathText(*renamed->problem), QStringLiteral("Error"),
                          MessageStyle::Critical);
        return;
    }
    QString failures;
    // Relies on the job keeping the number and order of the steps, as plan_[i] and steps[i] must
    // be the same file.
    for (std::size_t i = 0; i < renamed->steps.size(); ++i) {
        const RenameStep& step = renamed->steps[i];
        if (plan_[i].action != RenameStep::Action::Rename)
            continue;
        // Planned as a rename but no longer marked as one: the file kept its name, and the step
        // now carries the reason.
        if (step.action != RenameStep::Action::Rename) {
            failures += PathText(step.path) + QStringLiteral(": ") + PathText(step.reason) +
                        QLatin1Char('\n');
            continue;
        }
        // A companion that could not follow does not undo its step: the file counts as renamed,
        // and the companion is listed among the failures.
        done_.push_back(step);
        for (const Companion& companion : step.companions)
            if (!companion.problem.empty())
                failures += PathText(companion.path) + QStringLiteral(": ") +
                            PathText(companion.problem) + QStringLiteral(", stays behind\n");
    }
    if (!failures.isEmpty())
        prompter_.message(QStringLiteral("These files keep their names:\n") + failures,
                          QStringLiteral("Error"), MessageStyle::Critical);
}

} // namespace cartolux
