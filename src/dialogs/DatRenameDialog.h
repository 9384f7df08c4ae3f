#pragma once

#include "edit/DatRename.h"
#include "widgets/BackgroundWait.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace cartolux {

class Prompter;

// Tools > Rename to DAT names...: the plan first, each file's name, the name it takes or why
// it keeps its own; "Rename" does it.
class DatRenameDialog final : public QDialog {
    Q_OBJECT

public:
    DatRenameDialog(QWidget* parent, Prompter& prompter);

    // Shows the plan; the steps that renamed a file once "Rename" is pressed (all of them when
    // the wait for the renames was given up), none on "Cancel".
    std::vector<RenameStep> run(std::vector<RenameStep> plan);

private:
    void Rename_Click();

    Prompter& prompter_;
    std::vector<RenameStep> plan_;
    std::vector<RenameStep> done_;
    QLabel* Summary;
    QTableWidget* Plan;
    QPushButton* RenameButton;
    QPushButton* CancelButton;
    BackgroundWait wait_{this};
};

} // namespace cartolux
