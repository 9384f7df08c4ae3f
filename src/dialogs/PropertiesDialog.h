#pragma once

#include <QDialog>
#include <QList>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace cartolux {

struct DetailLine;
struct PropertiesFacts;
struct RomItem;

// Form4: what the file system and the cartridge header say of one file. Made when first
// shown, then only hidden.
class PropertiesDialog final : public QDialog {
    Q_OBJECT

public:
    explicit PropertiesDialog(QWidget* parent);

    // Fills every field for the item in `folder`; false, with nothing changed, when it cannot
    // be read.
    bool fill(const std::string& folder, const RomItem& item);

    QTabWidget* SSTab1;
    QLabel* Image1;
    QLineEdit* FNametxt;
    QLabel* Loc;
    QLabel* Size;
    QLabel* mdate;
    QLabel* Label10; // attributes
    // Shown for a ROM inside an archive only: the entry's name and uncompressed size.
    QLabel* EntryName;
    QLabel* EntrySize;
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
    QTreeWidget* DetailsView; // the full header view, on the "Details" tab
    QPushButton* Command1;

private:
    void buildGeneralTab();
    void buildRomTab();
    void buildDetailsTab();
    void showFacts(const QString& folder, const QString& name, const PropertiesFacts& facts);
    void showDetails(const std::vector<DetailLine>& lines);
    void Command1_Click();

    QFrame* entryRule_ = nullptr; // the line above the entry's two rows
    QList<QLabel*> entryRows_;    // their captions and values
};

} // namespace cartolux
