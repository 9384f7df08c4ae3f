/*
 * Builds the fixed-width text listing of a folder's ROMs in memory and passes the other formats on
 * to ListingDataText. ListingText puts the comment and column header first, then lets
 * ForEachListedRom read the items and hand each header to a callback that appends one row, and
 * ends with the footer. Rows come from the folder's early readings where it has them, else from
 * ReadListingRow. The first item that fails stops the run, and no partial text is returned.
 */
#include "listing/ListingWriter.h"

#include "archive/ArchiveHeaderCache.h"
#include "common/EscapedText.h"
#include "common/FolderReader.h"
#include "common/TextHelpers.h"
#include "header/AnsiCodePage.h"
#include "header/CartHeader.h"
#include "header/FieldDecoders.h"
#include "header/LicenseeTable.h"
#include "library/RomItemReading.h"
#include "listing/ListingData.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace cartolux {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBanner = "Cartolux 0.90";

struct Column {
    std::size_t width;
    std::string_view word;
};

// Every field but the last is filled out to its column's width; the version ends the line.
constexpr std::array<Column, 7> kColumns = {{{15, "DOS Name"},
                                             {22, "Name"},
                                             {16, "Type"},
                                             {8, "Size"},
                                             {9, "RAM"},
                                             {6, "Video"},
                                             {13, "License"}}};
constexpr std::string_view kLastWord = "Version";
constexpr std::string_view kRuleLine =
    "--------       ----                  ----            ----    ---"
    "      ----- -------      --------";
constexpr std::size_t kNameWidth = kColumns[kNameField].width;

// A field shorter than its width is followed by blanks; a longer one runs into the next field.
void AppendField(std::string& text, std::string_view field, std::size_t width) {
    text += field;
    // Columns are counted in characters.
    const std::size_t length = Utf8CharacterCount(field);
    // The test also keeps the unsigned subtraction from wrapping. "DOS Name" has 8 characters, so
    // in the column of 15 it gets 7 blanks; a name of 15 or more gets none.
    if (length < width)
        text.append(width - length, ' ');
}

void AppendLine(std::string& text, std::string_view line) {
    text += line;
    text += kLineEnd;
}

// The comment's own line breaks become CR LF like every other line end.
void AppendComment(std::string& text, std::string_view comment) {
    for (std::size_t i = 0; i < comment.size(); ++i) {
        const char c = comment[i];
        if (c != '\r' && c != '\n') {
            text += c;
            continue;
        }
        text += kLineEnd;
        // A CR LF pair is one break, so its LF is skipped here: "a", CR, LF, "b" gives one line
        // end, while LF followed by CR gives two.
        if (c == '\r' && i + 1 < comment.size() && comment[i + 1] == '\n')
            ++i;
    }
    // The first line end closes the comment's last line, the second leaves an empty line below it.
    // An empty comment therefore still adds two empty lines.
    text += kLineEnd;
    text += kLineEnd;
}

void AppendColumnHeader(std::string& text) {
    for (const Column& column : kColumns)
        AppendField(text, column.word, column.width);
    AppendLine(text, kLastWord);
    AppendLine(text, kRuleLine);
}

// Works on its own copy, so the caller's fields keep their control characters.
ListingFields Escaped(ListingFields fields) {
    for (std::string& field : fields)
        field = EscapedText(field);
    return fields;
}

void AppendRow(std::string& text, const ListingFields& fields, ListingForm form) {
    if (form == ListingForm::OnlyName) {
        AppendField(text, fields[kNameField], kNameWidth);
        AppendLine(text, fields[kTitleField]);
        return;
    }
    // The columns number one less than the fields: indexes 0 to 6 are padded, and the last field,
    // the version, closes the line without trailing blanks.
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        AppendField(text, fields[i], kColumns[i].width);
    AppendLine(text, fields.back());
}

// Writes `dirPath` as given; a caller that wants it escaped does that beforehand.
void AppendFooter(std::string& text, std::size_t count, std::string_view dirPath) {
    AppendLine(text, "");
    AppendLine(text, "ROMs: " + std::to_string(count));
    AppendLine(text, std::string("Dir : ").append(dirPath));
    AppendLine(text, "");
    AppendLine(text, kBanner);
}

} // namespace

ListingRowReading ReadListingRow(const std::string& romFolder, const RomItem& item,
                                 ArchiveHeaderCache* archiveHeaders) {
    ListingRowReading reading;
    // A failure is reported through reading.error, and the header then keeps its default value, so
    // callers must look at the error first.
    if (const std::optional<RomItemReading> read =
            ReadRomItem(romFolder, item, HeaderView::Listing, reading.error, {}, archiveHeaders))
        reading.header = read->header;
    return reading;
}

// The order is fixed: AppendRow pairs these fields with kColumns by index, and kNameField and
// kTitleField pick the first two for the short form.
ListingFields ListingFieldsOf(const std::string& name, const CartHeader& header) {
    return {
        name,
        AnsiToUtf8(ViewTitle(header, HeaderView::Listing)),
        MapTypeText(header.layout.mapping, header.typeCode),
        RomSizeText(header.romSizeCode, FieldWording::List),
        SramSizeText(header.sramSizeCode),
        VideoText(header.countryCode),
        // A maker code that is no hexadecimal number gives 0 here, and the listing goes on.
        LicenseeText(header.licenseeCode, FieldWording::List),
        VersionText(header.versionCode),
    };
}

const std::array<std::string_view, kListingFieldCount>& ListingColumnWords() {
    // Built once, on the first call. The views point at string literals, so the returned reference
    // and its words stay valid while the program runs.
    static const std::array<std::string_view, kListingFieldCount> words = [] {
        std::array<std::string_view, kListingFieldCount> all{};
        for (std::size_t i = 0; i < kColumns.size(); ++i)
            all[i] = kColumns[i].word;
        all.back() = kLastWord;
        return all;
    }();
    return words;
}

bool ForEachListedRom(const ListingFolder& folder, ListingFailure& failure,
                      const ListingProgress& progress, const ListedRom& row) {
    // A folder that can be read but not searched must not pass for one without ROMs.
    if (folder.listError != 0) {
        failure = {folder.listError, folder.dirPath};
        return false;
    }
    const std::size_t count = folder.items.size();
    // The readers may outlive the listing on a hung mount: they hold the items themselves.
    const auto items = folder.sharedItems ? folder.sharedItems
                                          : std::make_shared<const std::vector<RomItem>>(
                                                folder.items.begin(), folder.items.end());
    // Everything the readers need is captured by value or shared pointer, never by reference to
    // `folder`, since a reader may still be running after this function has returned.
    FolderReader<ListingRowReading> reader(count, [romFolder = folder.romFolder, items,
                                                   cache = folder.archiveHeaders,
                                                   early = folder.earlyRow](std::size_t index) {
        // An early reading is used even when it holds an error; only an index without one is read
        // here.
        if (early)
            if (std::optional<ListingRowReading> reading = early(index))
                return std::move(*reading);
        return ReadListingRow(romFolder, (*items)[index], cache.get());
    });
    for (std::size_t i = 0; i < count; ++i) {
        if (progress)
            progress(i, count);
        // The reading is paired with items[i], which relies on the reader giving its readings in
        // index order, whatever order they finish in.
        const std::optional<ListingRowReading> reading = reader.next();
        const RomItem& item = folder.items[i];
        const std::string path = ItemPath(folder.romFolder, item);
        // Rows before this one have already gone to the callback, so a caller must discard what it
        // has built when false comes back.
        if (reading->error != 0) {
            failure = {reading->error, path};
            return false;
        }
        row(item.winName, path, reading->header);
    }
    // Flushed once after the last row, not once for each archive.
    if (folder.archiveHeaders)
        folder.archiveHeaders->flush();
    return true;
}

std::optional<std::string> ListingText(const ListingChoices& choices, const ListingFolder& folder,
                                       ListingFailure& failure, const ListingProgress& progress) {
    // Neither the comment nor the escaping choice is passed on, so both affect the text format
    // alone.
    if (choices.format != ListingFormat::Text)
        return ListingDataText(choices.format, choices.form, folder, failure, progress);
    std::string text;
    if (choices.comment)
        AppendComment(text, *choices.comment);
    if (choices.form == ListingForm::AllRomInformation)
        AppendColumnHeader(text);
    // The callback's path argument goes unused, as the text rows show only the name and the
    // header's fields.
    const bool complete = ForEachListedRom(
        folder, failure, progress,
        [&](const std::string& name, const std::string&, const CartHeader& header) {
            const ListingFields fields = ListingFieldsOf(name, header);
            AppendRow(text, choices.escaped ? Escaped(fields) : fields, choices.form);
        });
    if (!complete)
        return std::nullopt;
    AppendFooter(text, folder.items.size(),
                 choices.escaped ? EscapedText(folder.dirPath) : folder.dirPath);
    return text;
}

} // namespace cartolux
