#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace cartolux {

class Prompter;

// Tools > "DAT files...": the DAT files verification matches against, each with its name,
// version, number of games or why it cannot be read. Add and Remove save at once.
class DatFilesDialog final : public QDialog {
    Q_OBJECT

public:
    DatFilesDialog(QWidget* parent, Prompter& prompter);

    // Fills the list from the settings file.
    void fill();
    // The DAT files as listed, in order.
    std::vector<std::string> datFiles() const { return paths_; }

    // "Add...": the files chosen through the prompter; those that cannot be read are refused,
    // the others added.
    void addFiles();
    // "Remove": the selected DAT files.
    void removeSelected();

signals:
    // The stored DAT files changed.
    void datFilesChanged();

private:
    void showPaths(const std::vector<std::string>& paths);
    void save(const std::vector<std::string>& paths);

    Prompter& prompter_;
    std::vector<std::string> paths_;
    QTreeWidget* list_;
    QPushButton* remove_;
};

} // namespace cartolux
