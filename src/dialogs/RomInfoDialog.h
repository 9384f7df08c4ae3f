#pragma once

#include "archive/ArchiveEntry.h"
#include "common/FileIdentity.h"
#include "edit/FileChange.h"
#include "library/RomItem.h"
#include "verify/VerifyTexts.h"
#include "views/RomInfoFields.h"
#include "widgets/BackgroundWait.h"

#include <QDialog>
#include <QSet>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace cartolux {

class ArchiveHeaderCache;
class DatIndex;
class DumpBox;
class Prompter;
struct ChangeProblem;

// Form5, the header editor. It is made at start-up, when its licensee list is filled, and only
// ever hidden afterwards.
class RomInfoDialog final : public QDialog {
    Q_OBJECT

public:
    enum Tab { RomTab = 0, HeaderTab = 1 };

    RomInfoDialog(QWidget* parent, Prompter& prompter);

    // Appends the licensee choices in position order, so a list index is an entry's position.
    void fillLicenseeChoices();

    // What the dialog shows of one file.
    struct Reading {
        std::string folder;
        RomItem item;
        RomInfoFields fields;
        VerifyLines lines;
    };
    // Reads the item in `folder`, on any thread; nothing when it cannot be read or its maker
    // code is no hexadecimal number. With `dats`, the game of the DATs the ROM is, or that it
    // is in none.
    static std::optional<Reading> Read(const std::string& folder, const RomItem& item,
                                       const DatIndex* dats, ArchiveHeaderCache* archiveHeaders);
    // Fills every control from what was read; `dats` are those it was read with.
    void fill(const Reading& reading, std::shared_ptr<const DatIndex> dats);
    void showTab(Tab tab);

signals:
    // Write, Clean Header or Fix checksum changed the file.
    void fileChanged();

private:
    QTabWidget* SSTab1;
    QLabel* Image1;
    QLabel* Label12;
    QGroupBox* Frame1;
    QLineEdit* Text1; // title
    QComboBox* newRS; // ROM size
    QComboBox* newRT; // ROM type
    QComboBox* newRM; // SRAM size
    QComboBox* newVideo;
    QComboBox* Combo1; // licensee
    QLabel* Label8;
    QLineEdit* Text2; // version number
    QPushButton* Command2;
    QLabel* HeaderCheck; // "Header check: " and the text, where the two readings disagree
    QLabel* Label10;     // extension
    DumpBox* Text3;
    QPushButton* Command3;
    QLabel* Checksum;
    QLabel* Crc32;
    QLabel* Sha1;
    QLabel* DatCaption;
    QLabel* DatGame;
    QPushButton* FixChecksum; // "Fi&x checksum"
    QPushButton* Command1;

    void buildRomTab();
    void buildHeaderTab();
    void showFields(const QString& name, const RomInfoFields& fields);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void FixChecksum_Click();
    void showVerifyLines(const VerifyLines& lines);
    // The checksum lines afresh from the file once it was written.
    void refreshVerifyLines();
    void report(const ChangeProblem& problem);
    std::optional<int> changedIndex(const QComboBox* list) const;

    Prompter& prompter_;
    std::string path_;                  // the file the controls were filled from
    std::optional<ArchiveEntry> entry_; // the ROM inside that file when it is an archive
    // Set for a ROM inside an archive: what every write refuses with, naming it.
    ChangeOutcome archived_;
    std::optional<FileIdentity> identity_;
    std::shared_ptr<const DatIndex> dats_;
    BackgroundWait wait_{this};
    // The lists whose entry changed since they were filled; the others write back the byte the
    // file has, whatever fallback entry they show for it.
    QSet<const QComboBox*> changedLists_;

    // The version box takes two characters from the keyboard but shows three when the file
    // holds 100 or more; it lets the user shorten such a text, never lengthen it.
    int versionLimit_ = 2;
};

} // namespace cartolux
