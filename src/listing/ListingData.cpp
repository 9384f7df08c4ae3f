#include "listing/ListingData.h"

#include "common/DataText.h"

#include <string_view>
#include <vector>

namespace cartolux {

namespace {

constexpr std::string_view kFullNameWord = "Full name";

// The column words and values of one row, in order.
using NamedFields = std::vector<std::pair<std::string_view, std::string>>;

NamedFields RowOf(ListingForm form, const std::string& name, const std::string& path,
                  const CartHeader& header) {
    ListingFields fields = ListingFieldsOf(name, header);
    const auto& words = ListingColumnWords();
    NamedFields row;
    if (form == ListingForm::OnlyName) {
        row.emplace_back(words[kNameField], std::move(fields[kNameField]));
        row.emplace_back(words[kTitleField], std::move(fields[kTitleField]));
    } else {
        for (std::size_t i = 0; i < fields.size(); ++i)
            row.emplace_back(words[i], std::move(fields[i]));
    }
    row.emplace_back(kFullNameWord, path);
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
    for (const auto& [word, value] : row)
        values.push_back(value);
    AppendCsvLine(text, values);
}

void AppendJsonRow(std::string& text, const NamedFields& row, bool first) {
    text += first ? "  {" : ",\n  {";
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += JsonString(row[i].first);
        text += ": ";
        text += JsonString(row[i].second);
    }
    text += '}';
}

} // namespace

std::optional<std::string> ListingDataText(ListingFormat format, ListingForm form,
                                           const ListingFolder& folder, ListingFailure& failure,
                                           const ListingProgress& progress) {
    const bool csv = format == ListingFormat::Csv;
    std::string text;
    if (csv)
        AppendCsvLine(text, Words(form));
    else
        text += "[\n";
    bool first = true;
    const bool complete = ForEachListedRom(
        folder, failure, progress,
        [&](const std::string& name, const std::string& path, const CartHeader& header) {
            const NamedFields row = RowOf(form, name, path, header);
            if (csv)
                AppendCsvRow(text, row);
            else
                AppendJsonRow(text, row, first);
            first = false;
        });
    if (!complete)
        return std::nullopt;
    if (!csv)
        text += first ? "]\n" : "\n]\n";
    return text;
}

} // namespace cartolux
