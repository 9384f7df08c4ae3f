#pragma once

#include <QObject>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QTreeView;

namespace cartolux {
class DriveList;
class DumpBox;
class FolderTree;
class ListingDialog;
class MainWindow;
class OptionsDialog;
class PropertiesDialog;
class RomInfoDialog;
class RomListView;
class VerifyFolderDialog;
} // namespace cartolux

namespace cartolux::test {

[[noreturn]] void NoSuchControl(const QObject* form, const QString& name);

// The control of `form` named `name` (its objectName), of type T; a test that asks for one the
// form lacks ends at once, naming both.
template <typename T> T* Control(const QObject* form, const QString& name) {
    if (T* found = form ? form->findChild<T*>(name) : nullptr)
        return found;
    NoSuchControl(form, name);
}

// How a test reaches the main window's controls and the forms it owns: by the role each plays,
// each found by its objectName here and nowhere else, so the forms keep their widgets private.
class WindowDriver {
public:
    explicit WindowDriver(const MainWindow& window)
        : window_(window) {}

    DriveList* drives() const;   // Drive1
    FolderTree* folders() const; // Dir1
    RomListView* list() const;   // ListView1
    QTreeView* details() const;  // the list as its details view shows it
    void selectRow(int row) const;
    // Selects the row whose file name is `name`; false when the list has none.
    [[nodiscard]] bool selectRowNamed(const QString& name) const;
    QToolBar* toolbar() const;            // Toolbar1
    QLabel* progressCaption() const;      // Label1
    QProgressBar* progressBar() const;    // ProgressBar1
    QLabel* fileCount() const;            // StatusPanel1
    QLabel* folderSize() const;           // StatusPanel2
    OptionsDialog* options() const;       // Form3
    PropertiesDialog* properties() const; // Form4; none until first shown
    RomInfoDialog* romInfo() const;       // Form5
    ListingDialog* listing() const;       // Form7; none until first shown
    VerifyFolderDialog* verify() const;   // none until first shown

private:
    const MainWindow& window_;
};

// The controls of OptionsDialog, by their names.
class OptionsControls {
public:
    explicit OptionsControls(const QObject* form)
        : form_(form) {}

    QTabWidget* SSTab1() const;
    QLineEdit* Text1() const;
    QLineEdit* Text2() const;
    QPushButton* Command3() const;
    QPushButton* Command4() const;
    QPushButton* Command2() const;
    QPushButton* Command1() const;

private:
    const QObject* form_;
};

// The controls of RomInfoDialog, by their names.
class RomInfoControls {
public:
    explicit RomInfoControls(const QObject* form)
        : form_(form) {}

    QTabWidget* SSTab1() const;
    QLabel* Image1() const;
    QLabel* Label12() const;
    QGroupBox* Frame1() const;
    QLineEdit* Text1() const;
    QComboBox* newRS() const;
    QComboBox* newRT() const;
    QComboBox* newRM() const;
    QComboBox* newVideo() const;
    QComboBox* Combo1() const;
    QLabel* Label8() const;
    QLineEdit* Text2() const;
    QPushButton* Command2() const;
    QLabel* HeaderCheck() const;
    QLabel* Label10() const;
    DumpBox* Text3() const;
    QPushButton* Command3() const;
    QLabel* Checksum() const;
    QLabel* Crc32() const;
    QLabel* Sha1() const;
    QLabel* DatCaption() const;
    QLabel* DatGame() const;
    QPushButton* FixChecksum() const;
    QPushButton* Command1() const;

private:
    const QObject* form_;
};

// The controls of PropertiesDialog, by their names.
class PropertiesControls {
public:
    explicit PropertiesControls(const QObject* form)
        : form_(form) {}

    QTabWidget* SSTab1() const;
    QLabel* Image1() const;
    QLineEdit* FNametxt() const;
    QLabel* Loc() const;
    QLabel* Size() const;
    QLabel* mdate() const;
    QLabel* Label10() const;
    QLabel* Checksum() const;
    QLabel* Crc32() const;
    QLabel* Sha1() const;
    QLabel* DatGame() const;
    QLabel* DatCaption() const;
    QLabel* Image2() const;
    QLineEdit* ROMText() const;
    QLabel* RSize() const;
    QLabel* RType() const;
    QLabel* SSize() const;
    QLabel* video() const;
    QLabel* Country() const;
    QLabel* mak() const;
    QLabel* version() const;
    QLabel* KanaTitle() const;
    QLabel* HeaderCheckCaption() const;
    QLabel* HeaderCheck() const;
    QScrollArea* DetailsView() const;
    QLabel* EntryName() const;
    QLabel* EntrySize() const;
    QPushButton* Command1() const;

private:
    const QObject* form_;
};

// The controls of ListingDialog, by their names.
class ListingControls {
public:
    explicit ListingControls(const QObject* form)
        : form_(form) {}

    QLabel* Label1() const;
    QGroupBox* Frame1() const;
    QRadioButton* Option1() const;
    QRadioButton* Option2() const;
    QCheckBox* Check9() const;
    QPlainTextEdit* Text1() const;
    QPushButton* Command1() const;
    QPushButton* Command2() const;
    QComboBox* FormatList() const;

private:
    const QObject* form_;
};

// The controls of VerifyFolderDialog, by their names.
class VerifyControls {
public:
    explicit VerifyControls(const QObject* form)
        : form_(form) {}

    QLabel* Caption() const;
    QProgressBar* Progress() const;
    QPushButton* Cancel() const;

private:
    const QObject* form_;
};

} // namespace cartolux::test
