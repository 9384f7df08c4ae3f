#include "dialogs/DatRenameDialog.h"

#include "widgets/Prompter.h"
#include "widgets/QtText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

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
    Plan = new QTableWidget(0, 3, this);
    Plan->setObjectName(QStringLiteral("Plan"));
    Plan->setAccessibleName(QStringLiteral("Rename plan"));
    Plan->setHorizontalHeaderLabels(
        {QStringLiteral("File"), QStringLiteral("New name"), QStringLiteral("Why not")});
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
        for (std::size_t column = 0; column < cells.size(); ++column)
            Plan->setItem(static_cast<int>(row), static_cast<int>(column),
                          new QTableWidgetItem(column == 2 ? Utf8Text(cells[column])
                                                           : PathText(cells[column])));
    }
    exec();
    return done_;
}

void DatRenameDialog::Rename_Click() {
    std::vector<RenameStep> renames;
    for (const RenameStep& step : plan_) {
        if (step.action == RenameStep::Action::Rename)
            renames.push_back(step);
    }
    using Problems = std::vector<std::optional<std::string>>;
    const std::optional<Problems> problems = wait_.run<Problems>(
        QStringLiteral("Renaming files..."),
        [renames](JobState& state) {
            Problems found;
            for (const RenameStep& step : renames) {
                if (state.cancelled())
                    break;
                found.push_back(RenameJournaled(step));
                state.progress(found.size(), renames.size());
            }
            return found;
        },
        renames.size());
    accept();
    // Given up, the renames may still be under way: the list is read again all the same.
    if (!problems) {
        done_ = renames;
        return;
    }
    QString failures;
    for (std::size_t i = 0; i < problems->size(); ++i) {
        const RenameStep& step = renames[i];
        if (const std::optional<std::string>& problem = (*problems)[i])
            failures +=
                PathText(step.path) + QStringLiteral(": ") + PathText(*problem) + QLatin1Char('\n');
        else
            done_.push_back(step);
    }
    if (!failures.isEmpty())
        prompter_.message(QStringLiteral("These files keep their names:\n") + failures,
                          QStringLiteral("Error"), MessageStyle::Critical);
}

} // namespace cartolux
