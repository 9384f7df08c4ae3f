#include "VerifyReport.h"

#include "common/DataText.h"
#include "common/EscapedText.h"
#include "common/HexText.h"
#include "verify/VerifyTexts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace cartolux::rom {

namespace {

// The fields of a line, in the order of the JSON keys and the CSV columns. Their values point
// into the line's path, check and DAT name, and into its NumberTexts: a report writes thousands
// of lines, and no text is made for a field.
enum class Kind { Text, Number, Boolean, Null };
struct Field {
    std::string_view key;
    std::string_view value;
    Kind kind;
};

// Has to match the list in FieldsOf: with fewer entries there, the array would be filled up with
// fields of empty key and value, while more would not compile.
constexpr std::size_t kFieldCount = 14;
using Fields = std::array<Field, kFieldCount>;

// The texts of a line's numbers, which its fields point into while it is written.
class NumberTexts {
public:
    std::string_view decimal(std::uint64_t value) {
        return take(std::to_chars(free(), text_.end(), value).ptr);
    }
    std::string_view crc32(std::uint32_t crc32) {
        const std::string hex = Crc32Hex(crc32);
        return take(std::copy(hex.begin(), hex.end(), free()));
    }

private:
    char* free() { return text_.data() + used_; }
    std::string_view take(const char* end) {
        const std::string_view text(free(), static_cast<std::size_t>(end - free()));
        used_ += text.size();
        return text;
    }

    // Five numbers of at most 20 digits and a CRC32 of 8.
    std::array<char, 5 * 20 + 8> text_{};
    std::size_t used_ = 0;
};

Fields FieldsOf(const std::string& path, const DumpCheck& check,
                const std::optional<std::string>& dat, NumberTexts& numbers) {
    const auto number = [&numbers](std::uint64_t value) {
        return numbers.decimal(value);
    };
    const auto boolean = [](bool value) {
        return std::string_view(value ? "true" : "false");
    };
    // A file too short to hold a header has none of these: null, or empty in CSV.
    const auto optional = [&number](const auto& value, std::string_view key) {
        return Field{key, value ? number(*value) : std::string_view(),
                     value ? Kind::Number : Kind::Null};
    };
    // The place is null where the reading decided none, as info says "Undecided" there.
    const bool placed = check.headerOffset.has_value() && check.decided;
    return {{
        {"path", path, Kind::Text},
        {"size", number(check.key.size), Kind::Number},
        {"copier_header", boolean(check.copierHeader), Kind::Boolean},
        {"mapping", placed ? ScoredMappingName(check.mapping) : "",
         placed ? Kind::Text : Kind::Null},
        {"interleaved", boolean(check.interleaved), Kind::Boolean},
        optional(check.headerOffset, "header_offset"),
        optional(check.checksum, "checksum"),
        optional(check.complement, "complement"),
        optional(check.digest.computed, "computed"),
        {"checksum_ok", boolean(check.checksumOk()), Kind::Boolean},
        {"crc32", numbers.crc32(check.digest.crc32), Kind::Text},
        {"md5", check.digest.md5, Kind::Text},
        {"sha1", check.digest.sha1, Kind::Text},
        {"dat", dat ? std::string_view(*dat) : std::string_view(), dat ? Kind::Text : Kind::Null},
    }};
}

void AddJsonLine(std::string& report, const Fields& fields) {
    JsonObjectWriter object(report);
    for (const Field& field : fields) {
        // Numbers and booleans are valid JSON as spelled, so they go in bare. A Null field has an
        // empty value, which would leave a key with nothing after it, hence the word null.
        if (field.kind == Kind::Text)
            object.text(field.key, field.value);
        else
            object.member(field.key, field.kind == Kind::Null ? "null" : field.value);
    }
    object.end();
    report += '\n';
}

// The header row holds the keys, a file's row the values.
enum class CsvRow { Keys, Values };

std::string CsvLine(const Fields& fields, CsvRow row) {
    std::string line;
    for (const Field& field : fields) {
        if (&field != &fields.front())
            line += ',';
        line += CsvField(row == CsvRow::Keys ? field.key : field.value);
    }
    return line + "\r\n";
}

// Widths of the text table's columns before the path.
constexpr int kStateWidth = 34;
constexpr int kMappingWidth = 10;
// An eight-digit CRC32 leaves one blank before the path.
constexpr int kCrcWidth = 9;

std::string TextLine(std::string_view state, std::string_view mapping, std::string_view crc32,
                     std::string_view dat, std::string_view path) {
    char columns[96];
    // Each column takes a width, a precision and a pointer. The precision bounds the read, since a
    // string_view need not end in a null; the width only pads, so a longer text pushes the next
    // columns right. At their widths the three take 34 + 8 + 9 = 51 characters, and snprintf cuts
    // off what would not fit the buffer.
    std::snprintf(columns, sizeof columns, "%-*.*s%-*.*s%-*.*s", kStateWidth,
                  static_cast<int>(state.size()), state.data(), kMappingWidth,
                  static_cast<int>(mapping.size()), mapping.data(), kCrcWidth,
                  static_cast<int>(crc32.size()), crc32.data());
    // A name or a game with a line break or an escape sequence must not fake a line.
    std::string line = columns + EscapedText(path);
    if (!dat.empty())
        line += "  [" + EscapedText(dat) + "]";
    return line + "\n";
}

// The text's Mapping column: the place, "undecided", or "none" for a file too short.
std::string_view MappingColumn(const DumpCheck& check) {
    if (!check.headerOffset)
        return "none";
    return check.decided ? ScoredMappingName(check.mapping) : "undecided";
}

} // namespace

// The match is exact, so "JSON" names no format.
std::optional<ReportFormat> ReportFormatNamed(std::string_view name) {
    if (name == "text")
        return ReportFormat::Text;
    if (name == "csv")
        return ReportFormat::Csv;
    if (name == "json")
        return ReportFormat::Json;
    return std::nullopt;
}

std::string UnknownFormat(std::string_view name) {
    return "--format takes text, csv or json, not " + std::string(name);
}

std::string ReportHead(ReportFormat format) {
    switch (format) {
    case ReportFormat::Text:
        return TextLine("Checksum", "Mapping", "CRC32", "", "File  [DAT game]");
    case ReportFormat::Csv: {
        NumberTexts numbers;
        return CsvLine(FieldsOf({}, {}, std::nullopt, numbers), CsvRow::Keys);
    }
    case ReportFormat::Json:
        break;
    }
    return {};
}

void AddReportLine(std::string& report, ReportFormat format, const std::string& path,
                   const DumpCheck& check, const std::optional<std::string>& dat) {
    NumberTexts numbers;
    switch (format) {
    case ReportFormat::Text:
        report += TextLine(ChecksumStateText(check), MappingColumn(check),
                           Crc32Hex(check.digest.crc32), dat.value_or(""), path);
        return;
    case ReportFormat::Csv:
        report += CsvLine(FieldsOf(path, check, dat, numbers), CsvRow::Values);
        return;
    case ReportFormat::Json:
        AddJsonLine(report, FieldsOf(path, check, dat, numbers));
        return;
    }
}

} // namespace cartolux::rom
