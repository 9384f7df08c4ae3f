#pragma once

#include "views/DatFileFacts.h"
#include "widgets/BackgroundWait.h"

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace cartolux {

class Prompter;

// Tools > "DAT files...": the DAT files verification matches against, each with its name,
// version, number of games or why it cannot be read. The files are read off the window's
// thread; Add and Remove save at once.
class DatFilesDialog final : public QDialog {
    Q_OBJECT

public:
    DatFilesDialog(QWidget* parent, Prompter& prompter);

    // Fills the list from the settings file, each DAT read afresh. A reading cancelled or given
    // up lists the files it did not read as such, so that one on a hung mount can be removed.
    void fill();
    // The DAT files as listed, in order.
    std::vector<std::string> datFiles() const;

    // "Add...": the files chosen through the prompter; those that cannot be read are refused,
    // the others added. A reading cancelled adds nothing.
    void addFiles();
    // "Remove": the selected DAT files.
    void removeSelected();

signals:
    // The stored DAT files changed.
    void datFilesChanged();

private:
    // The facts of each file in order, as far as the reading came; nothing when it was given
    // up.
    std::optional<std::vector<DatFileFacts>> read(const std::vector<std::string>& paths);
    void showRows(std::vector<DatFileFacts> rows);
    void save(std::vector<DatFileFacts> rows);

    Prompter& prompter_;
    BackgroundWait wait_{this};
    std::vector<DatFileFacts> rows_;
    QTreeWidget* list_;
    QPushButton* remove_;
};

} // namespace cartolux
