/*
 * Finds a window's controls and forms by object name each time they are asked for, and stores none
 * of the widgets it finds. WindowDriver gives the forms, and a form handed to its matching
 * controls class gives access to that form's own widgets. Lookups go through Control, which ends
 * the program when no descendant has both the name and the type; the forms made on first showing
 * are the exception and come back as null. The dialog headers are needed because findChild reads
 * the meta-object of the type it looks for, which a forward declaration does not have.
 */
#include "support/WindowDriver.h"

#include "browser/RomListView.h"
#include "dialogs/DumpBox.h"
#include "dialogs/ListingDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/PropertiesDialog.h"
#include "dialogs/RomInfoDialog.h"
#include "dialogs/VerifyFolderDialog.h"
#include "shell/DriveList.h"
#include "shell/FolderTree.h"
#include "shell/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>

namespace cartolux::test {

namespace {

// The window's own controls lie on its client area and status bar; the dialogs it owns hold
// controls of the same names, so they are looked for only where the window keeps them.
template <typename T> T* OnClient(const MainWindow& window, const char* name) {
    // The search goes to every depth below the central widget, so a control nested in a container
    // is found too. A window without a central widget passes null to Control, which ends the test
    // with "no form".
    return Control<T>(window.centralWidget(), QString::fromLatin1(name));
}

// A form the window makes when it is first shown, or none yet.
template <typename T> T* OwnedForm(const MainWindow& window, const char* name) {
    // Null is a valid answer here, so findChild is called directly; Control would abort on it.
    // With direct children only, a widget of the same name deeper inside another dialog is not
    // taken for the form.
    return window.findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

} // namespace

// Never returns, which is why Control needs no return statement after calling it. A null form is
// named "no form" instead of being dereferenced.
void NoSuchControl(const QObject* form, const QString& name) {
    std::fprintf(stderr, "no control %s on %s\n", qPrintable(name),
                 form ? qPrintable(form->objectName()) : "no form");
    // stderr is unbuffered, so the message is out before abort, which need not flush streams.
    // Unlike an assertion, this also stops a build made with NDEBUG.
    std::abort();
}

DriveList* WindowDriver::drives() const {
    return OnClient<DriveList>(window_, "Drive1");
}

FolderTree* WindowDriver::folders() const {
    return OnClient<FolderTree>(window_, "Dir1");
}

RomListView* WindowDriver::list() const {
    return OnClient<RomListView>(window_, "ListView1");
}

QTreeView* WindowDriver::details() const {
    // The search starts at the list, not at the window, so the view must lie inside ListView1. If
    // either of the two is absent, the test ends here.
    return Control<QTreeView>(list(), QStringLiteral("ListView1Details"));
}

void WindowDriver::selectRow(int row) const {
    QTreeView* view = details();
    // Making an index current also selects it, unless the view's selection mode is NoSelection.
    // Column 0 stands for the row.
    view->setCurrentIndex(view->model()->index(row, 0));
}

bool WindowDriver::selectRowNamed(const QString& name) const {
    QTreeView* view = details();
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        // Compares the text shown in column 0, whole and case-sensitive: "a.sfc" does not match
        // "A.sfc". The first match wins, and with no match the current row stays as it was.
        if (index.data().toString() == name) {
            view->setCurrentIndex(index);
            return true;
        }
    }
    return false;
}

QToolBar* WindowDriver::toolbar() const {
    return OnClient<QToolBar>(window_, "Toolbar1");
}

QLabel* WindowDriver::progressCaption() const {
    return OnClient<QLabel>(window_, "Label1");
}

QProgressBar* WindowDriver::progressBar() const {
    return OnClient<QProgressBar>(window_, "ProgressBar1");
}

QLabel* WindowDriver::fileCount() const {
    // The status bar is not part of the central widget, so OnClient would miss its panels.
    // QMainWindow makes an empty bar when it has none, so that case is reported as a missing panel
    // and not as "no form".
    return Control<QLabel>(window_.statusBar(), QStringLiteral("StatusPanel1"));
}

QLabel* WindowDriver::folderSize() const {
    return Control<QLabel>(window_.statusBar(), QStringLiteral("StatusPanel2"));
}

OptionsDialog* WindowDriver::options() const {
    // This form has to exist as soon as the window does: Control ends the test when it is absent,
    // where properties(), listing() and verify() return null.
    return Control<OptionsDialog>(&window_, QStringLiteral("Form3"));
}

PropertiesDialog* WindowDriver::properties() const {
    // Null before the first showing, so a test can check that the form has not been made yet.
    // Check the result before calling anything on it.
    return OwnedForm<PropertiesDialog>(window_, "Form4");
}

RomInfoDialog* WindowDriver::romInfo() const {
    return Control<RomInfoDialog>(&window_, QStringLiteral("Form5"));
}

ListingDialog* WindowDriver::listing() const {
    return OwnedForm<ListingDialog>(window_, "Form7");
}

VerifyFolderDialog* WindowDriver::verify() const {
    return OwnedForm<VerifyFolderDialog>(window_, "VerifyFolder");
}

QTabWidget* OptionsControls::SSTab1() const {
    // The controls classes search below form_, at every depth, so controls on a tab page that is
    // not in front are found as well. The form is not owned and must outlive the object that looks
    // into it.
    return Control<QTabWidget>(form_, QStringLiteral("SSTab1"));
}

QLineEdit* OptionsControls::Text1() const {
    return Control<QLineEdit>(form_, QStringLiteral("Text1"));
}

QLineEdit* OptionsControls::Text2() const {
    return Control<QLineEdit>(form_, QStringLiteral("Text2"));
}

QPushButton* OptionsControls::Command3() const {
    return Control<QPushButton>(form_, QStringLiteral("Command3"));
}

QPushButton* OptionsControls::Command4() const {
    return Control<QPushButton>(form_, QStringLiteral("Command4"));
}

QPushButton* OptionsControls::Command2() const {
    return Control<QPushButton>(form_, QStringLiteral("Command2"));
}

QPushButton* OptionsControls::Command1() const {
    return Control<QPushButton>(form_, QStringLiteral("Command1"));
}

QTabWidget* RomInfoControls::SSTab1() const {
    return Control<QTabWidget>(form_, QStringLiteral("SSTab1"));
}

QLabel* RomInfoControls::Image1() const {
    return Control<QLabel>(form_, QStringLiteral("Image1"));
}

QLabel* RomInfoControls::Label12() const {
    return Control<QLabel>(form_, QStringLiteral("Label12"));
}

QGroupBox* RomInfoControls::Frame1() const {
    return Control<QGroupBox>(form_, QStringLiteral("Frame1"));
}

QLineEdit* RomInfoControls::Text1() const {
    // OptionsControls has a Text1 too; only form_ keeps the two apart. Searching from the main
    // window instead could return the other dialog's field.
    return Control<QLineEdit>(form_, QStringLiteral("Text1"));
}

QComboBox* RomInfoControls::newRS() const {
    // Object names are matched with their case, so the lower-case start of this name and its three
    // neighbours is part of the key. Renaming one in the dialog without changing it here makes the
    // lookup abort.
    return Control<QComboBox>(form_, QStringLiteral("newRS"));
}

QComboBox* RomInfoControls::newRT() const {
    return Control<QComboBox>(form_, QStringLiteral("newRT"));
}

QComboBox* RomInfoControls::newRM() const {
    return Control<QComboBox>(form_, QStringLiteral("newRM"));
}

QComboBox* RomInfoControls::newVideo() const {
    return Control<QComboBox>(form_, QStringLiteral("newVideo"));
}

QComboBox* RomInfoControls::Combo1() const {
    return Control<QComboBox>(form_, QStringLiteral("Combo1"));
}

QLabel* RomInfoControls::Label8() const {
    return Control<QLabel>(form_, QStringLiteral("Label8"));
}

QLineEdit* RomInfoControls::Text2() const {
    return Control<QLineEdit>(form_, QStringLiteral("Text2"));
}

QPushButton* RomInfoControls::Command2() const {
    return Control<QPushButton>(form_, QStringLiteral("Command2"));
}

QLabel* RomInfoControls::HeaderCheck() const {
    return Control<QLabel>(form_, QStringLiteral("HeaderCheck"));
}

QLabel* RomInfoControls::Label10() const {
    return Control<QLabel>(form_, QStringLiteral("Label10"));
}

DumpBox* RomInfoControls::Text3() const {
    return Control<DumpBox>(form_, QStringLiteral("Text3"));
}

QPushButton* RomInfoControls::Command3() const {
    return Control<QPushButton>(form_, QStringLiteral("Command3"));
}

QLabel* RomInfoControls::Checksum() const {
    return Control<QLabel>(form_, QStringLiteral("Checksum"));
}

QLabel* RomInfoControls::Crc32() const {
    return Control<QLabel>(form_, QStringLiteral("Crc32"));
}

QLabel* RomInfoControls::Sha1() const {
    return Control<QLabel>(form_, QStringLiteral("Sha1"));
}

QLabel* RomInfoControls::DatCaption() const {
    return Control<QLabel>(form_, QStringLiteral("DatCaption"));
}

QLabel* RomInfoControls::DatGame() const {
    return Control<QLabel>(form_, QStringLiteral("DatGame"));
}

QPushButton* RomInfoControls::FixChecksum() const {
    return Control<QPushButton>(form_, QStringLiteral("FixChecksum"));
}

QPushButton* RomInfoControls::Command1() const {
    return Control<QPushButton>(form_, QStringLiteral("Command1"));
}

QTabWidget* PropertiesControls::SSTab1() const {
    return Control<QTabWidget>(form_, QStringLiteral("SSTab1"));
}

QLabel* PropertiesControls::Image1() const {
    return Control<QLabel>(form_, QStringLiteral("Image1"));
}

QLineEdit* PropertiesControls::FNametxt() const {
    return Control<QLineEdit>(form_, QStringLiteral("FNametxt"));
}

QLabel* PropertiesControls::Loc() const {
    return Control<QLabel>(form_, QStringLiteral("Loc"));
}

QLabel* PropertiesControls::Size() const {
    // The whole name must match: "Size" finds neither "RSize" nor "SSize", though this form has
    // labels of all three names.
    return Control<QLabel>(form_, QStringLiteral("Size"));
}

QLabel* PropertiesControls::mdate() const {
    return Control<QLabel>(form_, QStringLiteral("mdate"));
}

QLabel* PropertiesControls::Label10() const {
    return Control<QLabel>(form_, QStringLiteral("Label10"));
}

QLabel* PropertiesControls::Checksum() const {
    return Control<QLabel>(form_, QStringLiteral("Checksum"));
}

QLabel* PropertiesControls::Crc32() const {
    return Control<QLabel>(form_, QStringLiteral("Crc32"));
}

QLabel* PropertiesControls::Sha1() const {
    return Control<QLabel>(form_, QStringLiteral("Sha1"));
}

QLabel* PropertiesControls::DatGame() const {
    return Control<QLabel>(form_, QStringLiteral("DatGame"));
}

QLabel* PropertiesControls::DatCaption() const {
    return Control<QLabel>(form_, QStringLiteral("DatCaption"));
}

QLabel* PropertiesControls::Image2() const {
    return Control<QLabel>(form_, QStringLiteral("Image2"));
}

QLineEdit* PropertiesControls::ROMText() const {
    return Control<QLineEdit>(form_, QStringLiteral("ROMText"));
}

QLabel* PropertiesControls::RSize() const {
    return Control<QLabel>(form_, QStringLiteral("RSize"));
}

QLabel* PropertiesControls::RType() const {
    return Control<QLabel>(form_, QStringLiteral("RType"));
}

QLabel* PropertiesControls::SSize() const {
    return Control<QLabel>(form_, QStringLiteral("SSize"));
}

QLabel* PropertiesControls::video() const {
    return Control<QLabel>(form_, QStringLiteral("video"));
}

QLabel* PropertiesControls::Country() const {
    return Control<QLabel>(form_, QStringLiteral("Country"));
}

QLabel* PropertiesControls::mak() const {
    return Control<QLabel>(form_, QStringLiteral("mak"));
}

QLabel* PropertiesControls::version() const {
    return Control<QLabel>(form_, QStringLiteral("version"));
}

QLabel* PropertiesControls::KanaTitle() const {
    return Control<QLabel>(form_, QStringLiteral("KanaTitle"));
}

QLabel* PropertiesControls::HeaderCheckCaption() const {
    // "HeaderCheck" is the start of this name but a different label; as names are compared whole,
    // neither lookup can return the other.
    return Control<QLabel>(form_, QStringLiteral("HeaderCheckCaption"));
}

QLabel* PropertiesControls::HeaderCheck() const {
    return Control<QLabel>(form_, QStringLiteral("HeaderCheck"));
}

QScrollArea* PropertiesControls::DetailsView() const {
    // What is placed inside the scroll area is still a descendant of form_, so the other accessors
    // reach it without going through this one.
    return Control<QScrollArea>(form_, QStringLiteral("DetailsView"));
}

QLabel* PropertiesControls::EntryName() const {
    return Control<QLabel>(form_, QStringLiteral("EntryName"));
}

QLabel* PropertiesControls::EntrySize() const {
    return Control<QLabel>(form_, QStringLiteral("EntrySize"));
}

QPushButton* PropertiesControls::Command1() const {
    // Four of the controls classes have a Command1, so an object built on the wrong dialog can
    // return a real button of another form without any complaint.
    return Control<QPushButton>(form_, QStringLiteral("Command1"));
}

QLabel* ListingControls::Label1() const {
    return Control<QLabel>(form_, QStringLiteral("Label1"));
}

QGroupBox* ListingControls::Frame1() const {
    return Control<QGroupBox>(form_, QStringLiteral("Frame1"));
}

QRadioButton* ListingControls::Option1() const {
    return Control<QRadioButton>(form_, QStringLiteral("Option1"));
}

QRadioButton* ListingControls::Option2() const {
    return Control<QRadioButton>(form_, QStringLiteral("Option2"));
}

QCheckBox* ListingControls::Check9() const {
    return Control<QCheckBox>(form_, QStringLiteral("Check9"));
}

QPlainTextEdit* ListingControls::Text1() const {
    // Text1 is a QPlainTextEdit here and a QLineEdit in the options and ROM information dialogs.
    // Built on one of those by mistake, this lookup aborts, because the type has to match as well
    // as the name.
    return Control<QPlainTextEdit>(form_, QStringLiteral("Text1"));
}

QPushButton* ListingControls::Command1() const {
    return Control<QPushButton>(form_, QStringLiteral("Command1"));
}

QPushButton* ListingControls::Command2() const {
    return Control<QPushButton>(form_, QStringLiteral("Command2"));
}

QComboBox* ListingControls::FormatList() const {
    return Control<QComboBox>(form_, QStringLiteral("FormatList"));
}

QLabel* VerifyControls::Caption() const {
    // WindowDriver::verify() may be null, and the constructor accepts that; the first accessor
    // called then ends the test with "no form".
    return Control<QLabel>(form_, QStringLiteral("Caption"));
}

QProgressBar* VerifyControls::Progress() const {
    return Control<QProgressBar>(form_, QStringLiteral("Progress"));
}

QPushButton* VerifyControls::Cancel() const {
    return Control<QPushButton>(form_, QStringLiteral("Cancel"));
}

} // namespace cartolux::test
