#pragma once

#include "organize/SetRun.h"
#include "organize/SetSettings.h"
#include "widgets/BackgroundWait.h"

#include <QDialog>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace cartolux {

class Prompter;
struct PlannedSet;

// Tools > "Organize collection...": which DATs, which inputs, where the set goes and how it is
// made; "Show plan" reads the inputs and fills the table with what would be done, "Organize"
// does it, both off the window's thread (BackgroundWait): Cancel or Escape stop the run after
// the files being done, and the table says which were. The choices are kept in the settings.
class OrganizeDialog final : public QDialog {
    Q_OBJECT

public:
    OrganizeDialog(QWidget* parent, Prompter& prompter);
    ~OrganizeDialog() override;

    // The DAT files of the settings, and the folder the inputs start with.
    void fill(const std::vector<std::string>& datFiles, const std::string& folder);
    // Whether the last "Organize" changed any file, so the list is read again.
    [[nodiscard]] bool changedFiles() const { return changedFiles_; }

private:
    void ShowPlan_Click();
    void Organize_Click();
    void addInput();
    void removeInput();
    void chooseFolderInto(QLineEdit* field);
    void showChoices(const SetChoices& choices);
    [[nodiscard]] SetChoices choices() const;
    [[nodiscard]] std::vector<std::string> checkedDats() const;
    [[nodiscard]] std::vector<std::string> inputs() const;
    // Why the choices cannot be run, or nothing.
    [[nodiscard]] std::optional<QString> problem() const;
    // Reads and plans off the window's thread; false when it was cancelled or could not be
    // made.
    bool makePlan();
    void showLines();
    void enableChoices();

    Prompter& prompter_;
    BackgroundWait wait_{this};
    std::shared_ptr<const PlannedSet> planned_;
    std::optional<SetChoices> plannedChoices_; // what the plan was made for
    std::optional<SetRunResult> ran_;          // what running the plan made of it
    bool changedFiles_ = false;

    QListWidget* DatList;
    QListWidget* InputList;
    QPushButton* AddInput;
    QPushButton* RemoveInput;
    QCheckBox* Subfolders;
    QLineEdit* OutputFolder;
    QPushButton* ChooseOutput;
    QComboBox* Action;
    QCheckBox* Zip;
    QCheckBox* RemoveHeaders;
    QCheckBox* OneGameOneRom;
    QLineEdit* Regions;
    QLineEdit* Languages;
    QCheckBox* NoPrerelease;
    QCheckBox* Clean;
    QLineEdit* BackupFolder;
    QPushButton* ChooseBackup;
    QPushButton* ShowPlan;
    QLabel* PlanCounts;
    QTableWidget* PlanTable;
    QPushButton* OrganizeButton;
    QPushButton* CloseButton;
};

} // namespace cartolux
