#include "dialogs/RomInfoDialog.h"

#include "dialogs/ChangeQuestion.h"
#include "dialogs/DumpBox.h"
#include "dialogs/VerifyLabels.h"
#include "edit/ArchivedRomRefusal.h"
#include "edit/ChecksumFixer.h"
#include "edit/CopierHeaderCleaner.h"
#include "edit/HeaderWriter.h"
#include "header/AnsiCodePage.h"
#include "views/LicenseeChoiceList.h"
#include "widgets/FitCaption.h"
#include "widgets/HideToOwner.h"
#include "widgets/Icons.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"
#include "widgets/TabPages.h"
#include "widgets/Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QValidator>
#include <algorithm>

namespace cartolux {

namespace {

// Twips inside Frame1, which is 4455 wide: a field ends at 1320 + 3015 = 4335 and leaves 120 on
// the right, as kLabelLeft does on the left.
constexpr int kFieldLeft = 1320;
constexpr int kFieldWidth = 3015;
constexpr int kLabelLeft = 120;
constexpr int kLabelWidth = 1215;
constexpr int kLabelHeight = 255;

// Refuses a title character that has no byte in the header's code page, as it is typed.
class TitleValidator final : public QValidator {
public:
    using QValidator::QValidator;
    // Invalid, not Intermediate, makes the line edit drop the keystroke or paste, so an edit
    // cannot bring in text that has no header bytes.
    State validate(QString& input, int&) const override {
        return Utf8ToAnsi(input.toStdString()) ? Acceptable : Invalid;
    }
};

// Lets the version box grow to `limit` characters and no further.
class LengthValidator final : public QValidator {
public:
    LengthValidator(const int& limit, QObject* parent)
        : QValidator(parent)
        , limit_(limit) {}
    State validate(QString& input, int&) const override {
        return input.size() <= limit_ ? Acceptable : Invalid;
    }

private:
    // A reference, not a copy: the dialog changes its limit after making the validator, and
    // validate has to see the new number. The number passed in must therefore stay alive while the
    // box can be edited.
    const int& limit_;
};

// An entry's index in the list is its place in `choices`. That index, not the text, is what
// showFields sets and Command2_Click passes on, so the entries must keep the order of `choices`.
QComboBox* ChoiceList(QWidget* parent, const QString& name, const QRect& place,
                      std::span<const CodeChoice> choices) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setGeometry(place);
    for (const CodeChoice& choice : choices)
        list->addItem(Utf8Text(choice.text));
    return list;
}

} // namespace

RomInfoDialog::RomInfoDialog(QWidget* parent, Prompter& prompter)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , prompter_(prompter) {
    setObjectName(QStringLiteral("Form5"));
    setModal(true);
    setFixedSize(TwipsRect(this, 0, 0, 5175, 6015).size());

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(TwipsRect(this, 120, 120, 4935, 5295));
    // showTab uses its Tab as the tab's index, so the order of these two calls has to match the
    // values of that type.
    buildRomTab();
    buildHeaderTab();

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwipsRect(this, 3720, 5520, 1335, 375));
    // Enter presses OK, which only hides the window: fields are not written to the file unless
    // Write is pressed.
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &RomInfoDialog::Command1_Click);
}

void RomInfoDialog::buildRomTab() {
    QWidget* page = AddTabPage(SSTab1, QStringLiteral("ROM"));
    Image1 = new QLabel(page);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(RomInfoPicture());
    Image1->setGeometry(TabPlace(SSTab1, 240, 600, 450, 375));

    Label12 = new QLabel(
        QStringLiteral("Select any fields to change then hit write to change the ROM."), page);
    Label12->setObjectName(QStringLiteral("Label12"));
    Label12->setWordWrap(true);
    Label12->setGeometry(TabPlace(SSTab1, 840, 600, 3135, 495));

    Frame1 = new QGroupBox(page);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(TabPlace(SSTab1, 240, 1080, 4455, 3495));
    const auto place = [this](int top, int height) {
        return TwipsRect(this, kFieldLeft, top, kFieldWidth, height);
    };
    // A caption that names its field to screen readers too.
    const auto label = [this](const QString& caption, int top, QWidget* field) {
        auto* row = new QLabel(caption, Frame1);
        row->setGeometry(TwipsRect(this, kLabelLeft, top, kLabelWidth, kLabelHeight));
        row->setBuddy(field);
    };

    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(place(240, 285));
    // Limits the length only; which characters may stand in the title is the validator's part.
    Text1->setMaxLength(21);
    Text1->setValidator(new TitleValidator(Text1));
    label(QStringLiteral("Name:"), 240, Text1);

    newRS = ChoiceList(Frame1, QStringLiteral("newRS"), place(720, 315), RomSizeChoices());
    label(QStringLiteral("Size:"), 720, newRS);
    newRT = ChoiceList(Frame1, QStringLiteral("newRT"), place(1200, 315), RomTypeChoices());
    label(QStringLiteral("Type:"), 1200, newRT);
    newRM = ChoiceList(Frame1, QStringLiteral("newRM"), place(1680, 315), SramChoices());
    label(QStringLiteral("SRAM:"), 1680, newRM);
    newVideo = ChoiceList(Frame1, QStringLiteral("newVideo"), place(2160, 315), CountryChoices());
    label(QStringLiteral("Video:"), 2160, newVideo);
    // Starts empty. Until fillLicenseeChoices has added the entries, setting an index in
    // showFields selects nothing, so that call has to come before fill.
    Combo1 = ChoiceList(Frame1, QStringLiteral("Combo1"), place(2640, 315), {});
    label(QStringLiteral("License:"), 2640, Combo1);

    // Connected after the four lists above were filled, so their first entries do not count as a
    // change. The signal also fires when the program sets an index, which is why fill clears the
    // marks. A mark stays when the user goes back to the first choice, and the index is then
    // written as it stands.
    for (QComboBox* list : {newRS, newRT, newRM, newVideo, Combo1})
        connect(list, &QComboBox::currentIndexChanged, this,
                [this, list] { changedLists_.insert(list); });

    Label8 = new QLabel(QStringLiteral("1."), Frame1);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setGeometry(TwipsRect(this, 1320, 3150, 255, 255));
    Text2 = new QLineEdit(Frame1);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(TwipsRect(this, 1490, 3120, 375, 285));
    // Three digits fit the designed width only without the toolkit's inner padding.
    Text2->setTextMargins(0, 0, 0, 0);
    Text2->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px; }"));
    Text2->setValidator(new LengthValidator(versionLimit_, Text2));
    label(QStringLiteral("Version:"), 3150, Text2);
    // textEdited fires for the user's edits, not for setText. The limit follows the text down but
    // never up, and not below 2: with a limit of 3, cutting the text to two characters gives
    // min(3, 2) = 2, and a third can no longer be typed.
    connect(Text2, &QLineEdit::textEdited, this, [this](const QString& text) {
        versionLimit_ = std::max(2, std::min(versionLimit_, static_cast<int>(text.size())));
    });

    // Left of Write, caption and text in one label of two lines: there is no room for a column
    // of captions here.
    HeaderCheck = new QLabel(page);
    HeaderCheck->setObjectName(QStringLiteral("HeaderCheck"));
    HeaderCheck->setTextFormat(Qt::PlainText);
    HeaderCheck->setWordWrap(true);
    HeaderCheck->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    HeaderCheck->setGeometry(TabPlace(SSTab1, 240, 4680, 3240, 2 * kLabelHeight));
    HeaderCheck->hide();

    Command2 = new QPushButton(QStringLiteral("&Write"), page);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(TabPlace(SSTab1, 3600, 4680, 1095, 375));
    connect(Command2, &QPushButton::clicked, this, &RomInfoDialog::Command2_Click);
}

void RomInfoDialog::buildHeaderTab() {
    QWidget* page = AddTabPage(SSTab1, QStringLiteral("Header"));
    auto* extensionLabel = new QLabel(QStringLiteral("DOS extension:"), page);
    // Wider than designed, up to the value, so the caption is not clipped in the toolkit's font.
    extensionLabel->setGeometry(TabPlace(SSTab1, 240, 720, 1440, kLabelHeight));
    Label10 = new QLabel(page);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->setTextFormat(Qt::PlainText);
    Label10->setGeometry(TabPlace(SSTab1, 1680, 720, 2655, kLabelHeight));

    auto* dumpLabel = new QLabel(QStringLiteral("Header:"), page);
    dumpLabel->setGeometry(TabPlace(SSTab1, 240, 1080, 1215, kLabelHeight));
    Text3 = new DumpBox(page);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setGeometry(TabPlace(SSTab1, 1680, 1080, 2895, 1095));
    dumpLabel->setBuddy(Text3);

    Command3 = new QPushButton(QStringLiteral("&Clean Header"), page);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(TabPlace(SSTab1, 3360, 2280, 1215, 375));
    // Its right edge lines up with the dump's.
    WidenToCaption(Command3, Qt::RightEdge);
    connect(Command3, &QPushButton::clicked, this, &RomInfoDialog::Command3_Click);

    // What reading the whole file says, below the copier header's dump and button.
    const auto row = [&](const QString& caption, const QString& name, int top, int lines,
                         QLabel** captionLabel) {
        auto* label = new QLabel(caption, page);
        label->setGeometry(TabPlace(SSTab1, 240, top, 1335, kLabelHeight));
        if (captionLabel)
            *captionLabel = label;
        auto* value = new QLabel(page);
        value->setObjectName(name);
        value->setTextFormat(Qt::PlainText);
        // `lines` sets both the height and whether the text may wrap. Checksum takes two lines
        // from 2880 and ends at 3390, short of CRC32 at 3480; SHA-1 runs from 3840 to 4350, short
        // of DAT at 4440.
        value->setWordWrap(lines > 1);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setGeometry(TabPlace(SSTab1, 1680, top, 2895, lines * kLabelHeight));
        return value;
    };
    Checksum = row(QStringLiteral("Checksum:"), QStringLiteral("Checksum"), 2880, 2, nullptr);
    Crc32 = row(QStringLiteral("CRC32:"), QStringLiteral("Crc32"), 3480, 1, nullptr);
    Sha1 = row(QStringLiteral("SHA-1:"), QStringLiteral("Sha1"), 3840, 2, nullptr);
    DatGame = row(QStringLiteral("DAT:"), QStringLiteral("DatGame"), 4440, 1, &DatCaption);

    FixChecksum = new QPushButton(QStringLiteral("Fi&x checksum"), page);
    FixChecksum->setObjectName(QStringLiteral("FixChecksum"));
    FixChecksum->setGeometry(TabPlace(SSTab1, 3240, 4800, 1335, 375));
    connect(FixChecksum, &QPushButton::clicked, this, &RomInfoDialog::FixChecksum_Click);
}

// Appends, so a second call would list everything twice. The first entry added to an empty box
// becomes the current one and marks Combo1 as changed, until fill clears the marks.
void RomInfoDialog::fillLicenseeChoices() {
    for (const LicenseeChoice& choice : LicenseeChoices())
        Combo1->addItem(Utf8Text(choice.text));
}

std::optional<RomInfoDialog::Reading> RomInfoDialog::Read(const std::string& folder,
                                                          const RomItem& item, const DatIndex* dats,
                                                          ArchiveHeaderCache* archiveHeaders) {
    // A file that cannot be read leaves the dialog unshown, without a message.
    int ignoredError = 0;
    std::optional<RomInfoFields> fields =
        ReadRomInfoFields(folder, item, ignoredError, archiveHeaders);
    if (!fields)
        return std::nullopt;
    std::optional<VerifyLines> lines =
        ReadVerifyLines({ItemFilePath(folder, item), item.entry}, dats);
    if (!lines)
        return std::nullopt;
    return Reading{folder, item, std::move(*fields), std::move(*lines)};
}

void RomInfoDialog::fill(const Reading& reading, std::shared_ptr<const DatIndex> dats) {
    path_ = ItemFilePath(reading.folder, reading.item);
    entry_ = reading.item.entry;
    archived_ = ArchivedRomRefusal(reading.folder, reading.item);
    identity_ = reading.fields.identity;
    dats_ = std::move(dats);
    showVerifyLines(reading.lines);
    showFields(PathText(reading.item.winName), reading.fields);
    changedLists_.clear();
}

void RomInfoDialog::showFields(const QString& name, const RomInfoFields& fields) {
    Text1->setText(Utf8Text(fields.title));
    newRT->setCurrentIndex(fields.romType);
    newRS->setCurrentIndex(fields.romSize);
    newRM->setCurrentIndex(fields.sram);
    newVideo->setCurrentIndex(fields.country);
    Combo1->setCurrentIndex(fields.licensee);
    const QString version = Utf8Text(fields.version);
    // Two characters, or more only where the file's own version is longer: one character gives 2,
    // three give 3. Set before the text goes in, so that the validator accepts it.
    versionLimit_ = std::max(2, static_cast<int>(version.size()));
    Text2->setText(version);
    Label10->setText(Utf8Text(fields.extension));
    Text3->setText(Utf8Text(fields.dump));
    HeaderCheck->setText(QStringLiteral("Header check: ") + Utf8Text(fields.headerCheck));
    HeaderCheck->setVisible(!fields.headerCheck.empty());
    setWindowTitle(QStringLiteral("ROM info [") + name + QLatin1Char(']'));
}

void RomInfoDialog::Command1_Click() {
    HideToOwner(this);
}

// Neither button refreshes the dialog: it keeps showing what was read. The list row does.
void RomInfoDialog::Command2_Click() {
    const HeaderFields fields{.title = Text1->text().toStdString(),
                              .romSize = changedIndex(newRS),
                              .romType = changedIndex(newRT),
                              .sram = changedIndex(newRM),
                              .country = changedIndex(newVideo),
                              .licensee = changedIndex(Combo1),
                              .version = Text2->text().toStdString()};
    if (archived_)
        return report(*archived_);
    if (const ChangeOutcome problem = ChangeAfterAsking(
            prompter_, wait_, QStringLiteral("Writing the header..."), dats_, {},
            [path = path_, fields, identity = identity_](const ChangeConfirmation& confirm) {
                return WriteHeaderFields(path, fields, identity, confirm);
            }))
        return report(*problem);
    emit fileChanged();
    // The sum covers the header too: a write leaves it stale, and Fix checksum is offered.
    refreshVerifyLines();
}

// Nothing for a list not moved since fill; otherwise the current index, even if it is again the
// one that was read.
std::optional<int> RomInfoDialog::changedIndex(const QComboBox* list) const {
    if (!changedLists_.contains(list))
        return std::nullopt;
    return list->currentIndex();
}

void RomInfoDialog::Command3_Click() {
    if (archived_)
        return report(*archived_);
    const QString question = QStringLiteral("Cleaning the Header will erase all header info!");
    if (const ChangeOutcome problem = ChangeAfterAsking(
            prompter_, wait_, QStringLiteral("Cleaning the header..."), dats_, question,
            [path = path_, identity = identity_](const ChangeConfirmation& confirm) {
                return CleanCopierHeader(path, identity, confirm);
            }))
        return report(*problem);
    emit fileChanged();
}

// The same checks as Write: the file the dialog read, at a certain header place.
void RomInfoDialog::FixChecksum_Click() {
    if (archived_)
        return report(*archived_);
    if (const ChangeOutcome problem = ChangeAfterAsking(
            prompter_, wait_, QStringLiteral("Fixing the checksum..."), dats_, {},
            [path = path_, identity = identity_](const ChangeConfirmation& confirm) {
                return cartolux::FixChecksum(path, identity, confirm);
            }))
        return report(*problem);
    emit fileChanged();
    refreshVerifyLines();
}

void RomInfoDialog::refreshVerifyLines() {
    const std::optional<std::optional<VerifyLines>> lines = wait_.run<std::optional<VerifyLines>>(
        QStringLiteral("Reading the file..."),
        [target = VerifyTarget{path_, entry_}, dats = dats_](JobState&) {
            return ReadVerifyLines(target, dats.get(), CacheUse::Reread);
        });
    if (lines && *lines)
        showVerifyLines(**lines);
}

void RomInfoDialog::showVerifyLines(const VerifyLines& lines) {
    ShowVerifyLines({Checksum, Crc32, Sha1, DatGame, DatCaption}, lines);
    // Open only while the sum is wrong. It is set again after each reading, so a write that makes
    // the sum stale enables it.
    FixChecksum->setEnabled(!lines.checksumOk);
}

// Declined is the user's own answer to a question, so it needs no message. A refusal shows as a
// warning in the information style, anything else as a critical error.
void RomInfoDialog::report(const ChangeProblem& problem) {
    if (problem.kind == ChangeProblem::Kind::Declined)
        return;
    const bool refusal = problem.kind == ChangeProblem::Kind::Refusal;
    prompter_.message(PathText(problem.message),
                      refusal ? QStringLiteral("Warning") : QStringLiteral("Error"),
                      refusal ? MessageStyle::Information : MessageStyle::Critical);
}

void RomInfoDialog::showTab(Tab tab) {
    // fill leaves the current tab alone, so without this call the window opens on the one last
    // used.
    SSTab1->setCurrentIndex(tab);
}

} // namespace cartolux
