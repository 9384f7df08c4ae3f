#pragma once

#include "listing/ListingWriter.h"

#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace cartolux {

class Prompter;

// What a save lists and whom it tells how far it is: the folder as the main window has it at
// that moment, and the window, which shows file `index` of `count` when a repaint is due and
// hides the progress when the save has ended.
struct ListingSource {
    std::function<ListingFolder()> folder;
    QWidget* window;
    std::function<void(int index, int count)> showProgress;
    std::function<void()> hideProgress;
};

// Form7: what the file listing of a folder holds, and where it is saved. It is
// only ever hidden, so the choices and the last file name stay for the next opening.
class ListingDialog final : public QDialog {
    Q_OBJECT

public:
    ListingDialog(ListingSource source, Prompter& prompter);

    void SaveListing();

private:
    QLabel* Label1;
    QGroupBox* Frame1;
    QRadioButton* Option1; // all ROM information
    QRadioButton* Option2; // only name
    QCheckBox* Check9;     // comment
    QPlainTextEdit* Text1; // the comment
    QPushButton* Command1; // save
    QPushButton* Command2; // cancel
    QComboBox* FormatList; // text (the listing), CSV or JSON (its rows)

    void buildFrame();
    void Check9_Click(bool checked);
    void FormatList_Change();
    ListingFormat format() const;
    void Command2_Click();
    ListingChoices choices() const;
    void showError(const std::string& message);

    ListingSource source_;
    Prompter& prompter_;
    QString saveName_; // the save dialog starts from it
};

} // namespace cartolux
