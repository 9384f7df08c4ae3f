#include "listing/ListingWriter.h"

#include "header/AnsiCodePage.h"
#include "header/CartHeader.h"
#include "header/FieldDecoders.h"
#include "header/LicenseeTable.h"
#include "header/RomFile.h"

#include <array>
#include <string_view>
#include <utility>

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
constexpr std::size_t kNameWidth = kColumns[0].width;

// The range a sequence's second byte must lie in, which rules out overlong forms, surrogates
// and code points past U+10FFFF.
std::pair<unsigned char, unsigned char> SecondByteRange(unsigned char lead) {
    switch (lead) {
    case 0xE0:
        return {0xA0, 0xBF};
    case 0xED:
        return {0x80, 0x9F};
    case 0xF0:
        return {0x90, 0xBF};
    case 0xF4:
        return {0x80, 0x8F};
    default:
        return {0x80, 0xBF};
    }
}

// Bytes of the UTF-8 sequence the text starts with; 0 when it starts with none.
std::size_t SequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || length > text.size())
        return 0;
    const auto [low, high] = SecondByteRange(lead);
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

// Columns are counted in characters. A file name need not be valid UTF-8: a byte that is no
// part of a sequence counts as one character.
std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    while (!text.empty()) {
        const std::size_t length = SequenceLength(text);
        text.remove_prefix(length == 0 ? 1 : length);
        ++count;
    }
    return count;
}

// A field shorter than its width is followed by blanks; a longer one runs into the next field.
void AppendField(std::string& text, std::string_view field, std::size_t width) {
    text += field;
    const std::size_t length = CharacterCount(field);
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
        if (c == '\r' && i + 1 < comment.size() && comment[i + 1] == '\n')
            ++i;
    }
    text += kLineEnd;
    text += kLineEnd;
}

void AppendColumnHeader(std::string& text) {
    for (const Column& column : kColumns)
        AppendField(text, column.word, column.width);
    AppendLine(text, kLastWord);
    AppendLine(text, kRuleLine);
}

void AppendRow(std::string& text, const std::string& name, const CartHeader& header,
               ListingForm form) {
    const std::string title = AnsiToUtf8(ViewTitle(header, HeaderView::Listing));
    if (form == ListingForm::OnlyName) {
        AppendField(text, name, kNameWidth);
        AppendLine(text, title);
        return;
    }
    const std::array<std::string, kColumns.size()> fields = {
        name,
        title,
        MapTypeText(header.layout.mapping, header.typeCode),
        RomSizeText(header.romSizeCode, FieldWording::List),
        SramSizeText(header.sramSizeCode),
        VideoText(header.countryCode),
        // A maker code that is no hexadecimal number gives 0 here, and the listing goes on.
        LicenseeText(header.licenseeCode, FieldWording::List),
    };
    for (std::size_t i = 0; i < fields.size(); ++i)
        AppendField(text, fields[i], kColumns[i].width);
    AppendLine(text, VersionText(header.versionCode));
}

void AppendFooter(std::string& text, std::size_t count, std::string_view dirPath) {
    AppendLine(text, "");
    AppendLine(text, "ROMs: " + std::to_string(count));
    AppendLine(text, std::string("Dir : ").append(dirPath));
    AppendLine(text, "");
    AppendLine(text, kBanner);
}

} // namespace

Listing ListingText(const ListingChoices& choices, const ListingFolder& folder,
                    const ListingProgress& progress) {
    Listing listing;
    if (choices.comment)
        AppendComment(listing.text, *choices.comment);
    if (choices.form == ListingForm::AllRomInformation)
        AppendColumnHeader(listing.text);
    const std::size_t count = folder.names.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (progress)
            progress(i, count);
        const std::string& name = folder.names[i];
        const std::string path = folder.romFolder + name;
        RomFile rom(path);
        const CartHeader header = ReadCartHeader(rom, HeaderView::Listing);
        if (rom.error() != 0)
            return {.text = {}, .error = rom.error(), .failedPath = path};
        AppendRow(listing.text, name, header, choices.form);
    }
    AppendFooter(listing.text, count, folder.dirPath);
    return listing;
}

} // namespace cartolux
