#pragma once

#include "library/RomItem.h"
#include "verify/VerifyTexts.h"
#include "views/PropertiesFacts.h"

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QScrollArea;

namespace cartolux {

class ArchiveHeaderCache;
class DatIndex;
struct DetailLine;

// Form4: what the file system and the cartridge header say of one file. Made when first
// shown, then only hidden.
class PropertiesDialog final : public QDialog {
    Q_OBJECT

public:
    explicit PropertiesDialog(QWidget* parent);

    // What the dialog shows of one file.
    struct Reading {
        std::string folder;
        RomItem item;
        PropertiesFacts facts;
        VerifyLines lines;
    };
    // Reads the item in `folder`, on any thread; nothing when it cannot be read. With `dats`,
    // the game of the DATs the ROM is, or that it is in none.
    static std::optional<Reading> Read(const std::string& folder, const RomItem& item,
                                       const DatIndex* dats, ArchiveHeaderCache* archiveHeaders);
    // Fills every field from what was read.
    void fill(const Reading& reading);

    // The tabs after "General", "ROM" and "Details".
    static constexpr int kArchiveTab = 3;

private:
    QTabWidget* SSTab1;
    QLabel* Image1;
    QLineEdit* FNametxt;
    QLabel* Loc;
    QLabel* Size;
    QLabel* mdate;
    QLabel* Label10; // attributes
    QLabel* Checksum;
    QLabel* Crc32;
    QLabel* Sha1;
    QLabel* DatGame;
    QLabel* DatCaption;
    QLabel* Image2;
    QLineEdit* ROMText;
    QLabel* RSize;
    QLabel* RType;
    QLabel* SSize;
    QLabel* video;
    QLabel* Country;
    QLabel* mak;
    QLabel* version;
    QLabel* KanaTitle;          // the title decoded as katakana, shown only for such a title
    QLabel* HeaderCheckCaption; // shown only where the two readings disagree
    QLabel* HeaderCheck;
    // The full header view, on the "Details" tab: a caption and a value per field, the value
    // named "Detail_" and the field's key.
    QScrollArea* DetailsView;
    QLabel* EntryName; // on the "Archive" tab, for a ROM inside an archive
    QLabel* EntrySize;
    QPushButton* Command1;

    void buildGeneralTab();
    void buildRomTab();
    void buildDetailsTab();
    void buildArchiveTab();
    void showFacts(const QString& folder, const QString& name, const PropertiesFacts& facts);
    void showDetails(const std::vector<DetailLine>& lines);

    void Command1_Click();
};

} // namespace cartolux
