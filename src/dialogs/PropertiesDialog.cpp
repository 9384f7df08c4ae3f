#include "dialogs/PropertiesDialog.h"

#include "dialogs/VerifyLabels.h"
#include "widgets/FaceColour.h"
#include "widgets/FitCaption.h"
#include "widgets/HideToOwner.h"
#include "widgets/Icons.h"
#include "widgets/QtText.h"
#include "widgets/TabPages.h"
#include "widgets/Twips.h"

#include <QDateTime>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

namespace cartolux {

namespace {

// Columns in twips. In both sets the value's left and width add up to 4695 (1440 + 3255 and 1680 +
// 3015), so the right edges line up with each other and with the rules, which run from 120 for
// 4575. Captions start at 240 and end 105 short of their value.
constexpr int kGeneralValueLeft = 1440;
constexpr int kGeneralValueWidth = 3255;
constexpr int kGeneralCaptionWidth = 1095;
constexpr int kRomValueLeft = 1680;
constexpr int kRomValueWidth = 3015;
constexpr int kRomCaptionWidth = 1335;
constexpr int kRowHeight = 255;

// `seconds` count from 1970 in UTC, and the result is local time in the default locale's short
// format: 0 reads as one in the morning of 1 January 1970 where the clock is an hour ahead.
QString DateTimeText(std::int64_t seconds) {
    const QDateTime when = QDateTime::fromSecsSinceEpoch(seconds);
    const QLocale locale;
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), QLocale::ShortFormat);
}

// The page becomes the parent and deletes the box, as with the widgets of the helpers below, so
// the plain pointers the dialog keeps need no delete.
QLineEdit* NameBox(QWidget* page, const QString& name, const QRect& place) {
    auto* box = new QLineEdit(page);
    box->setObjectName(name);
    box->setGeometry(place);
    box->setFrame(false);
    ShowOnFace(box);
    return box;
}

// A frame of this shape draws its line across the middle of its rectangle, so a place 120 high
// from 1200 puts the line near 1260.
void Rule(QWidget* page, const QRect& place) {
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(place);
}

QLabel* Picture(QWidget* page, const QString& name, const QPixmap& pixmap, const QRect& place) {
    auto* picture = new QLabel(page);
    picture->setObjectName(name);
    picture->setPixmap(pixmap);
    picture->setGeometry(place);
    return picture;
}

// Twips for a caption and a value that share one top and the height kRowHeight. Callers fill it
// with a braced list in this order, and as the fields are all of type int, reordering them would
// move the rows without a compile error.
struct RowPlace {
    int left;
    int top;
    int captionWidth;
    int valueLeft;
    int valueWidth;
};

// A caption and the label beside it that shows a value.
// The value label; the caption label too in `captionLabel` when asked for.
QLabel* Row(QTabWidget* tabs, QWidget* page, const QString& caption, const QString& name,
            const RowPlace& place, QLabel** captionLabel = nullptr) {
    auto* label = new QLabel(caption, page);
    if (captionLabel)
        *captionLabel = label;
    label->setGeometry(TabPlace(tabs, place.left, place.top, place.captionWidth, kRowHeight));
    auto* value = new QLabel(page);
    value->setObjectName(name);
    // Plain text, so an ampersand in a licensee name shows as itself.
    value->setTextFormat(Qt::PlainText);
    value->setGeometry(TabPlace(tabs, place.valueLeft, place.top, place.valueWidth, kRowHeight));
    return value;
}

} // namespace

PropertiesDialog::PropertiesDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Properties"));
    setModal(true);
    setFixedSize(TwipsRect(this, 0, 0, 5055, 5970).size());

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(TwipsRect(this, 120, 120, 4815, 5295));
    // The order of these calls is the order of the tabs. kArchiveTab is 3, so buildArchiveTab has
    // to stay fourth, or setTabVisible would hide and show another tab.
    buildGeneralTab();
    buildRomTab();
    buildDetailsTab();
    buildArchiveTab();

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwipsRect(this, 3600, 5520, 1335, 375));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &PropertiesDialog::Command1_Click);
}

void PropertiesDialog::buildGeneralTab() {
    QWidget* page = AddTabPage(SSTab1, QStringLiteral("General"));
    // Only the top differs from row to row. A step of 360 leaves 105 free below a row of 255.
    const auto row = [&](const QString& caption, const QString& name, int top) {
        return Row(SSTab1, page, caption, name,
                   {240, top, kGeneralCaptionWidth, kGeneralValueLeft, kGeneralValueWidth});
    };
    // 480 twips are 32 pixels at 96 dpi, the size asked of the icon.
    Image1 = Picture(page, QStringLiteral("Image1"), RowIcon().pixmap(32, 32),
                     TabPlace(SSTab1, 240, 600, 480, 480));
    FNametxt = NameBox(page, QStringLiteral("FNametxt"), TabPlace(SSTab1, 960, 720, 3735, 225));
    FNametxt->setAccessibleName(QStringLiteral("File name"));
    Rule(page, TabPlace(SSTab1, 120, 1200, 4575, 120));
    Loc = row(QStringLiteral("Location:"), QStringLiteral("Loc"), 1560);
    Size = row(QStringLiteral("Size:"), QStringLiteral("Size"), 1920);
    Rule(page, TabPlace(SSTab1, 120, 2280, 4575, 120));
    mdate = row(QStringLiteral("Date/Time:"), QStringLiteral("mdate"), 2640);
    Label10 = row(QStringLiteral("Attribut:"), QStringLiteral("Label10"), 3000);

    // What reading the whole file says, below the file system's facts; the checksum state and
    // the forty digits of the SHA-1 take two lines at this width.
    Checksum = row(QStringLiteral("Checksum:"), QStringLiteral("Checksum"), 3360);
    Crc32 = row(QStringLiteral("CRC32:"), QStringLiteral("Crc32"), 3960);
    Sha1 = row(QStringLiteral("SHA-1:"), QStringLiteral("Sha1"), 4320);
    // Doubling the height takes Checksum from 3360 to 3870, short of CRC32 at 3960, and Sha1 from
    // 4320 to 4830, short of DAT at 4920. That is why these two are followed by a step of 600 and
    // not 360. Top alignment keeps a text of one line level with its caption.
    for (QLabel* twoLines : {Checksum, Sha1}) {
        twoLines->setWordWrap(true);
        twoLines->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        twoLines->resize(twoLines->width(), 2 * twoLines->height());
    }
    Sha1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Calls Row directly, since the lambda does not hand out the caption label and ShowVerifyLines
    // needs it along with the value.
    DatGame =
        Row(SSTab1, page, QStringLiteral("DAT:"), QStringLiteral("DatGame"),
            {240, 4920, kGeneralCaptionWidth, kGeneralValueLeft, kGeneralValueWidth}, &DatCaption);
}

void PropertiesDialog::buildRomTab() {
    QWidget* page = AddTabPage(SSTab1, QStringLiteral("ROM"));
    const auto row = [&](const QString& caption, const QString& name, int top) {
        return Row(SSTab1, page, caption, name,
                   {240, top, kRomCaptionWidth, kRomValueLeft, kRomValueWidth});
    };
    Image2 = Picture(page, QStringLiteral("Image2"), RomInfoPicture(),
                     TabPlace(SSTab1, 240, 600, 450, 375));
    ROMText = NameBox(page, QStringLiteral("ROMText"), TabPlace(SSTab1, 960, 720, 3735, 225));
    ROMText->setAccessibleName(QStringLiteral("Title"));
    Rule(page, TabPlace(SSTab1, 120, 1200, 4575, 120));
    RSize = row(QStringLiteral("ROM Size:"), QStringLiteral("RSize"), 1440);
    RType = row(QStringLiteral("ROM Type:"), QStringLiteral("RType"), 1800);
    SSize = row(QStringLiteral("RAM Size:"), QStringLiteral("SSize"), 2160);
    video = row(QStringLiteral("Video:"), QStringLiteral("video"), 2520);
    Country = row(QStringLiteral("Country:"), QStringLiteral("Country"), 2880);
    mak = row(QStringLiteral("License:"), QStringLiteral("mak"), 3240);
    version = row(QStringLiteral("Version:"), QStringLiteral("version"), 3600);

    // Under the title, above the rule.
    KanaTitle = new QLabel(page);
    KanaTitle->setObjectName(QStringLiteral("KanaTitle"));
    KanaTitle->setTextFormat(Qt::PlainText);
    // Fits between the title box, which ends at 945, and the rule's place at 1200: 960 + 225 is
    // 1185. It stays hidden until showFacts has a katakana title.
    KanaTitle->setGeometry(TabPlace(SSTab1, 960, 960, 3735, 225));
    KanaTitle->hide();

    // Below the version, in two lines, as the text is longer than the other values.
    HeaderCheckCaption = new QLabel(QStringLiteral("Header check:"), page);
    // Placed by hand and kept as a member, because the caption has to be hidden together with its
    // value, which is two rows high.
    HeaderCheckCaption->setGeometry(TabPlace(SSTab1, 240, 3960, kRomCaptionWidth, kRowHeight));
    HeaderCheckCaption->hide();
    HeaderCheck = new QLabel(page);
    HeaderCheck->setObjectName(QStringLiteral("HeaderCheck"));
    HeaderCheck->setTextFormat(Qt::PlainText);
    HeaderCheck->setWordWrap(true);
    HeaderCheck->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    HeaderCheck->setGeometry(TabPlace(SSTab1, kRomValueLeft, 3960, kRomValueWidth, 2 * kRowHeight));
    HeaderCheck->hide();
}

// Shown for a ROM inside an archive only, whose General tab tells of the archive's file.
void PropertiesDialog::buildArchiveTab() {
    QWidget* page = AddTabPage(SSTab1, QStringLiteral("Archive"));
    const auto row = [&](const QString& caption, const QString& name, int top) {
        return Row(SSTab1, page, caption, name,
                   {240, top, kGeneralCaptionWidth, kGeneralValueLeft, kGeneralValueWidth});
    };
    EntryName = row(QStringLiteral("Entry:"), QStringLiteral("EntryName"), 600);
    EntrySize = row(QStringLiteral("Entry size:"), QStringLiteral("EntrySize"), 960);
    // Hidden, not removed, so that the index stays valid. showFacts shows it for an item with an
    // entry name.
    SSTab1->setTabVisible(kArchiveTab, false);
}

void PropertiesDialog::buildDetailsTab() {
    QWidget* page = AddTabPage(SSTab1, QStringLiteral("Details"));
    DetailsView = new QScrollArea(page);
    DetailsView->setObjectName(QStringLiteral("DetailsView"));
    DetailsView->setGeometry(TabPlace(SSTab1, 120, 480, 4575, 4695));
    DetailsView->setFrameShape(QFrame::NoFrame);
    // The rows take the width of the view, so long values wrap and grow downwards. With the
    // horizontal bar off, that wrapping is what keeps them in sight.
    DetailsView->setWidgetResizable(true);
    DetailsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

std::optional<PropertiesDialog::Reading>
PropertiesDialog::Read(const std::string& folder, const RomItem& item, const DatIndex* dats,
                       ArchiveHeaderCache* archiveHeaders) {
    // A file that cannot be read leaves the dialog unshown, without a message.
    int ignoredError = 0;
    std::optional<PropertiesFacts> facts =
        ReadPropertiesFacts(folder, item, ignoredError, archiveHeaders);
    if (!facts)
        return std::nullopt;
    std::optional<VerifyLines> lines =
        ReadVerifyLines({ItemFilePath(folder, item), item.entry}, dats);
    if (!lines)
        return std::nullopt;
    return Reading{folder, item, std::move(*facts), std::move(*lines)};
}

void PropertiesDialog::fill(const Reading& reading) {
    showFacts(PathText(reading.folder), PathText(reading.item.winName), reading.facts);
    ShowVerifyLines({Checksum, Crc32, Sha1, DatGame, DatCaption}, reading.lines);
}

// Sets or hides its fields on each call, also where a value is missing: the same widgets serve one
// file after another, and a field passed over here would keep the text of the former ROM.
void PropertiesDialog::showFacts(const QString& folder, const QString& name,
                                 const PropertiesFacts& facts) {
    FNametxt->setText(name);
    setWindowTitle(QStringLiteral("Properties [") + name + QLatin1Char(']'));
    // A folder or a licensee longer than its row ends in "…", whole in the tooltip.
    SetElidedText(Loc, folder);
    SetElidedText(Size, Utf8Text(facts.size));
    SetElidedText(mdate, DateTimeText(facts.modified));
    SetElidedText(Label10, Utf8Text(facts.attributes));
    ROMText->setText(Utf8Text(facts.title));
    SetElidedText(RType, Utf8Text(facts.romType));
    SetElidedText(RSize, Utf8Text(facts.romSize));
    SetElidedText(SSize, Utf8Text(facts.sramSize));
    SetElidedText(Country, Utf8Text(facts.country));
    SetElidedText(version, Utf8Text(facts.version));
    SetElidedText(mak, Utf8Text(facts.licensee));
    SetElidedText(video, Utf8Text(facts.video));
    KanaTitle->setText(facts.katakanaTitle ? Utf8Text(*facts.katakanaTitle) : QString());
    KanaTitle->setVisible(facts.katakanaTitle.has_value());
    // An empty text means there is nothing to tell, unlike the katakana title, where the optional
    // says so. Caption and value hide together, or the caption would stand alone.
    HeaderCheck->setText(Utf8Text(facts.headerCheck));
    HeaderCheck->setVisible(!facts.headerCheck.empty());
    HeaderCheckCaption->setVisible(!facts.headerCheck.empty());
    showDetails(facts.details);
    EntryName->setText(PathText(facts.entryName.value_or(std::string())));
    EntrySize->setText(Utf8Text(facts.entrySize));
    // Goes by whether there is an entry name, not by its text, which is empty for a plain file.
    SSTab1->setTabVisible(kArchiveTab, facts.entryName.has_value());
    // Without this the window would open on the tab it was last left on.
    SSTab1->setCurrentIndex(0);
}

void PropertiesDialog::showDetails(const std::vector<DetailLine>& lines) {
    // A new set of rows each time: the fields differ from file to file.
    auto* rows = new QWidget;
    // `rows` has no parent until setWidget takes it over, and the labels added below become its
    // children through the form. setWidget comes last because a scroll area needs the widget's
    // layout in place before it is handed over.
    auto* form = new QFormLayout(rows);
    // Keeps each value beside its caption however long it is; the value label wraps within its own
    // column instead.
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setContentsMargins(4, 4, 4, 4);
    form->setVerticalSpacing(3);
    for (const DetailLine& line : lines) {
        auto* value = new QLabel(Utf8Text(line.value));
        value->setObjectName(QStringLiteral("Detail_") + QString::fromStdString(line.key));
        value->setTextFormat(Qt::PlainText);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(Utf8Text(line.caption + ":"), value);
    }
    DetailsView->setWidget(rows); // deletes the rows shown before
}

void PropertiesDialog::Command1_Click() {
    HideToOwner(this);
}

} // namespace cartolux
