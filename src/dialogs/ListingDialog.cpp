/*
 * Lets the user choose what a folder listing holds and in which format, asks for a file name and
 * starts the save. The kFormats table drives the format part: its order is the order of the combo
 * box, so a list index is also a table index. The comment controls depend on both the format and
 * their check box. SaveListing ties it together: it gets a name, hides the dialog, gathers the
 * choices from the hidden widgets and shows a message if the run returns one.
 */
#include "dialogs/ListingDialog.h"

#include "dialogs/ListingSaveRun.h"
#include "widgets/HideToOwner.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"
#include "widgets/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <utility>

namespace cartolux {

namespace {

// The plain-text form turns non-breaking spaces into blanks; the raw text keeps every
// character and only marks line breaks in its own way.
struct FormatChoice {
    // The text shown in the format list.
    const char* entry;
    ListingFormat format;
    const char* filter;
    // Without the dot, as NameFor compares it with a bare suffix.
    const char* extension;
};

// In the list's order; the first, the text listing, is chosen to begin with.
constexpr FormatChoice kFormats[] = {
    {"Text", ListingFormat::Text, "Text|*.txt|All Files|*.*", "txt"},
    {"CSV", ListingFormat::Csv, "CSV|*.csv|All Files|*.*", "csv"},
    {"JSON Lines", ListingFormat::Json, "JSON Lines|*.jsonl|All Files|*.*", "jsonl"},
};

// The last name chosen, with the extension of another format where it had that of one.
QString NameFor(const QString& name, const FormatChoice& choice) {
    // With "Diveriv.txt" and CSV chosen, the suffix "txt" is cut off, leaving "Diveriv.", and
    // "csv" is added. Case is ignored, so "TXT" is replaced too. A suffix that belongs to no
    // format, as in "list.dat", leaves the name as it is.
    const QString suffix = QFileInfo(name).suffix();
    for (const FormatChoice& other : kFormats)
        if (suffix.compare(QLatin1String(other.extension), Qt::CaseInsensitive) == 0)
            return name.left(name.size() - suffix.size()) + QLatin1String(choice.extension);
    return name;
}

QString CommentText(const QPlainTextEdit* edit) {
    // Raw text separates paragraphs with U+2029 and line breaks within a paragraph with U+2028;
    // both become a newline.
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

// The base class is initialised before the members, so source.window is read before source is
// moved into source_. The window flags leave a title bar without a close button. Sizes are in
// twips, 1440 to the inch, which TwipsRect converts for this widget.
ListingDialog::ListingDialog(ListingSource source, Prompter& prompter)
    : QDialog(source.window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , source_(std::move(source))
    , prompter_(prompter)
    , saveName_(QStringLiteral("Diveriv.txt")) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Generate file listing"));
    setModal(true);
    setFixedSize(TwipsRect(this, 0, 0, 5175, 3045).size());

    Label1 = new QLabel(QStringLiteral("Select what you want inclued then hit save"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(TwipsRect(this, 120, 120, 3615, 375));
    Label1->setWordWrap(true);

    // Built before the buttons, so its controls come first in the tab order, which follows
    // creation.
    buildFrame();

    Command1 = new QPushButton(QStringLiteral("&Save"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwipsRect(this, 3960, 240, 1095, 375));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &ListingDialog::SaveListing);

    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(TwipsRect(this, 3960, 720, 1095, 375));
    connect(Command2, &QPushButton::clicked, this, &ListingDialog::Command2_Click);

    // Below the buttons, where the design leaves room.
    auto* formatLabel = new QLabel(QStringLiteral("Format:"), this);
    formatLabel->setGeometry(TwipsRect(this, 3960, 1320, 1095, 255));
    FormatList = new QComboBox(this);
    FormatList->setObjectName(QStringLiteral("FormatList"));
    FormatList->setGeometry(TwipsRect(this, 3960, 1590, 1095, 315));
    for (const FormatChoice& choice : kFormats)
        FormatList->addItem(QString::fromLatin1(choice.entry));
    formatLabel->setBuddy(FormatList);
    // Connected after the entries are added, because adding the first one changes the current
    // index. The frame already starts in the state that suits the text format.
    connect(FormatList, &QComboBox::currentIndexChanged, this, &ListingDialog::FormatList_Change);
}

void ListingDialog::buildFrame() {
    Frame1 = new QGroupBox(QStringLiteral("Inclued"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(TwipsRect(this, 120, 600, 3615, 2295));

    // Siblings in one frame, so the two options exclude each other.
    Option1 = new QRadioButton(QStringLiteral("All ROM information"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setGeometry(TwipsRect(this, 120, 360, 3375, 255));
    Option1->setChecked(true);

    Option2 = new QRadioButton(QStringLiteral("Only Name"), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->setGeometry(TwipsRect(this, 120, 720, 3375, 255));

    Check9 = new QCheckBox(QStringLiteral("Comment"), Frame1);
    Check9->setObjectName(QStringLiteral("Check9"));
    Check9->setGeometry(TwipsRect(this, 120, 1200, 3375, 255));
    // Connected to toggled, so a change made by code reaches Text1 as well as one made by a click.
    connect(Check9, &QCheckBox::toggled, this, &ListingDialog::Check9_Click);

    Text1 = new QPlainTextEdit(QStringLiteral("Enter your comment here.\n"), Frame1);
    // Named like the check box that turns it on.
    Text1->setAccessibleName(QStringLiteral("Comment"));
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwipsRect(this, 120, 1560, 3375, 615));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Matches Check9, which starts unchecked.
    Text1->setEnabled(false);
}

void ListingDialog::Check9_Click(bool checked) {
    Text1->setEnabled(checked);
}

// Only the text listing has room for a comment.
void ListingDialog::FormatList_Change() {
    // Leaving the text format only disables the two controls; the check mark and the typed comment
    // stay. Coming back enables the check box, and the edit box only if the mark is set.
    const bool text = format() == ListingFormat::Text;
    Check9->setEnabled(text);
    Text1->setEnabled(text && Check9->isChecked());
}

ListingFormat ListingDialog::format() const {
    // The index is -1 when nothing is selected, which is taken as 0, the text listing.
    return kFormats[std::max(0, FormatList->currentIndex())].format;
}

void ListingDialog::Command2_Click() {
    HideToOwner(this);
}

ListingChoices ListingDialog::choices() const {
    ListingChoices choices;
    choices.form = Option2->isChecked() ? ListingForm::OnlyName : ListingForm::AllRomInformation;
    choices.format = format();
    // Check9 can still be checked while it is disabled for CSV or JSON, so the format has to be
    // tested as well.
    if (Check9->isChecked() && choices.format == ListingFormat::Text)
        choices.comment = CommentText(Text1).toStdString();
    return choices;
}

void ListingDialog::SaveListing() {
    // Picks the whole table row, since the name and the filter are needed besides the format.
    const FormatChoice& choice = kFormats[std::max(0, FormatList->currentIndex())];
    const std::optional<QString> chosen =
        prompter_.saveFile(NameFor(saveName_, choice), QString::fromLatin1(choice.filter));
    if (!chosen)
        return; // nothing to write to; the dialog stays for another choice
    // Remembered only once a name is chosen, so cancelling keeps the earlier one. After a save as
    // "a.csv", the next one as JSON Lines starts from "a.jsonl".
    saveName_ = *chosen;
    // Hidden before the run, which reports its progress through the callbacks in source_. The
    // widgets keep their state while hidden, so choices() can still read them.
    HideToOwner(this);

    // No value means there is nothing to tell, and the save ends without a message.
    if (const std::optional<std::string> message =
            RunListingSave(choices(), source_, PathBytes(*chosen)))
        showError(*message);
}

void ListingDialog::showError(const std::string& message) {
    prompter_.message(PathText(message), QStringLiteral("Error"), MessageStyle::Critical);
}

} // namespace cartolux
