/*
 * Turns the listed ROMs into CSV or JSON Lines text. Each header handed over by ForEachListedRom
 * becomes one row of fields that carry both their CSV word and their JSON key, and the appender
 * for the chosen format adds that row to the end of the text.
 */
#include "listing/ListingData.h"

#include "common/DataText.h"

#include <array>
#include <string_view>
#include <vector>

namespace cartolux {

namespace {

constexpr std::string_view kFullNameWord = "Full name";

// The JSON keys of the columns, in their order, and of the full name: the keys the command-line
// tools give the same facts.
constexpr std::array<std::string_view, kListingFieldCount> kColumnKeys = {
    "file_name", "title", "type", "rom_size", "sram_size", "video", "licensee", "version"};
constexpr std::string_view kFullNameKey = "path";

// The word and key are views of text that lasts as long as the program; only the value belongs to
// the row.
struct NamedField {
    std::string_view word; // the CSV header's
    std::string_view key;  // JSON's
    std::string value;
};

// The fields of one row, in order.
using NamedFields = std::vector<NamedField>;

NamedFields RowOf(ListingForm form, const std::string& name, const std::string& path,
                  const CartHeader& header) {
    ListingFields fields = ListingFieldsOf(name, header);
    const auto& words = ListingColumnWords();
    NamedFields row;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // For OnlyName just places 0 and 1 pass, so with the path a row has three fields; the
        // other form gives nine.
        if (form != ListingForm::OnlyName || i == kNameField || i == kTitleField)
            row.push_back({words[i], kColumnKeys[i], std::move(fields[i])});
    }
    row.push_back({kFullNameWord, kFullNameKey, path});
    return row;
}

void AppendCsvLine(std::string& text, const std::vector<std::string_view>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += ',';
        text += CsvField(fields[i]);
    }
    text += "\r\n";
}

// Must pick the same columns in the same order as RowOf, or the CSV header no longer stands over
// its values.
std::vector<std::string_view> Words(ListingForm form) {
    const auto& words = ListingColumnWords();
    std::vector<std::string_view> all;
    if (form == ListingForm::OnlyName)
        all = {words[kNameField], words[kTitleField]};
    else
        all.assign(words.begin(), words.end());
    all.push_back(kFullNameWord);
    return all;
}

void AppendCsvRow(std::string& text, const NamedFields& row) {
    std::vector<std::string_view> values;
    for (const NamedField& field : row)
        values.push_back(field.value);
    AppendCsvLine(text, values);
}

void AppendJsonRow(std::string& text, const NamedFields& row) {
    std::vector<JsonMember> members;
    for (const NamedField& field : row)
        members.push_back({field.key, JsonString(field.value)});
    text += JsonObject(members) + "\n";
}

} // namespace

std::optional<std::string> ListingDataText(ListingFormat format, ListingForm form,
                                           const ListingFolder& folder, ListingFailure& failure,
                                           const ListingProgress& progress) {
    const bool csv = format == ListingFormat::Csv;
    std::string text;
    // Written before any ROM is read, so an empty folder still gives a CSV header, while JSON
    // gives an empty text.
    if (csv)
        AppendCsvLine(text, Words(form));
    const bool complete = ForEachListedRom(
        folder, failure, progress,
        [&](const std::string& name, const std::string& path, const CartHeader& header) {
            const NamedFields row = RowOf(form, name, path, header);
            if (csv)
                AppendCsvRow(text, row);
            else
                AppendJsonRow(text, row);
        });
    // The rows gathered before the failure are dropped with `text`; `failure` has been filled in
    // by then.
    if (!complete)
        return std::nullopt;
    return text;
}

} // namespace cartolux
