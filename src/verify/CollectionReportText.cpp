/*
 * Writes a finished collection report as JSON Lines, CSV or readable text. The three writers share
 * one shape: each goes through the lines in the report's order, appends to a common buffer and
 * marks the end of each line, so that the buffer can go to the sink in pieces. The functions that
 * return a whole report as a string run the same writers with a sink that joins the pieces, so
 * both ways give the same text.
 */
#include "verify/CollectionReportText.h"

#include "common/DataText.h"
#include "verify/VerifyTexts.h"

#include <array>
#include <cstdio>
#include <optional>

namespace cartolux {

namespace {

// The five columns of a line; nothing where it has none.
struct LineFields {
    // These are views and own no text, so what they point into must outlive the fields.
    std::string_view status;
    std::optional<std::string_view> dat;
    std::optional<std::string_view> game;
    std::optional<std::string_view> rom;
    std::optional<std::string_view> path;
};

// Index 0 is the status; the writers count on the other four standing in the order of the optional
// fields.
constexpr std::array<std::string_view, 5> kKeys = {"status", "dat", "game", "rom", "path"};

// A report's text gathered into pieces of about this size, so a large one is never whole.
constexpr std::size_t kPieceSize = 64 * 1024;

// The output is complete only once this object is destroyed: lineEnded() sends the full pieces,
// the destructor the rest. The sink is kept by reference and must outlive it.
class Pieces final {
public:
    explicit Pieces(const TextSink& sink)
        : sink_(sink) {
        // A quarter more than a piece, since the line that fills a piece runs past its size before
        // it is handed on.
        text_.reserve(kPieceSize + kPieceSize / 4);
    }
    ~Pieces() {
        if (!text_.empty())
            sink_(text_);
    }
    Pieces(const Pieces&) = delete;
    Pieces& operator=(const Pieces&) = delete;

    std::string& text() { return text_; }
    // Hands on what is gathered once it fills a piece; call it at the end of a line.
    void lineEnded() {
        if (text_.size() >= kPieceSize) {
            sink_(text_);
            // clear() leaves the string object in place, so a reference taken from text() stays
            // good from piece to piece.
            text_.clear();
        }
    }

private:
    const TextSink& sink_;
    std::string text_;
};

std::string Gathered(void (*write)(const DatIndex&, const CollectionReport&, const TextSink&),
                     const DatIndex& dats, const CollectionReport& report) {
    std::string text;
    write(dats, report, [&text](std::string_view piece) { text += piece; });
    return text;
}

LineFields FieldsOf(const DatIndex& dats, const CollectionLine& line) {
    LineFields fields{CollectionStatusName(line.status), {}, {}, {}, {}};
    if (line.entry) {
        fields.dat = dats.dats()[line.entry->dat].name();
        fields.game = dats.game(*line.entry).name();
        fields.rom = dats.rom(*line.entry).name();
    }
    if (!line.path.empty())
        fields.path = line.path;
    return fields;
}

// Control characters of names shown as \xHH, so a name cannot move the cursor or forge a line.
std::string Printable(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        // A plain char may be signed, and a byte such as 0xC3 would then be negative and pass for
        // a control character.
        const auto byte = static_cast<unsigned char>(c);
        // A line feed, 0x0A, comes out as the four characters \x0A; bytes from 0x80 up are kept,
        // so UTF-8 names stay whole.
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string TextLine(const DatIndex& dats, const CollectionLine& line) {
    // Padded to ten characters, one more than "duplicate", the longest name, so the columns line
    // up; with the closing NUL that takes 11 of the 12 bytes.
    char status[12];
    std::snprintf(status, sizeof status, "%-10s",
                  std::string(CollectionStatusName(line.status)).c_str());
    std::string text = "  " + std::string(status);
    if (line.entry)
        text += Printable(DatRomText(dats, *line.entry)) + " / " +
                Printable(dats.rom(*line.entry).name());
    if (!line.path.empty())
        text += (line.entry ? "  " : "") + Printable(line.path);
    return text + "\n";
}

std::string DatHeading(const DatFile& dat) {
    return Printable(dat.name()) +
           (dat.version().empty() ? "" : " (" + Printable(dat.version()) + ")") + ":\n";
}

} // namespace

void WriteCollectionReportJson(const DatIndex& dats, const CollectionReport& report,
                               const TextSink& sink) {
    Pieces pieces(sink);
    for (const CollectionLine& line : report.lines) {
        const LineFields fields = FieldsOf(dats, line);
        JsonObjectWriter object(pieces.text());
        object.text(kKeys[0], fields.status);
        const std::optional<std::string_view>* values[] = {&fields.dat, &fields.game, &fields.rom,
                                                           &fields.path};
        // The values start at the second key, hence i + 1: i = 0 pairs the DAT's name with "dat".
        for (std::size_t i = 0; i < std::size(values); ++i) {
            if (*values[i])
                object.text(kKeys[i + 1], **values[i]);
            else
                object.member(kKeys[i + 1], "null");
        }
        object.end();
        pieces.text() += '\n';
        pieces.lineEnded();
    }
}

void WriteCollectionReportCsv(const DatIndex& dats, const CollectionReport& report,
                              const TextSink& sink) {
    Pieces pieces(sink);
    std::string& text = pieces.text();
    for (const std::string_view key : kKeys)
        text.append(key == kKeys.front() ? "" : ",").append(key);
    text += "\r\n";
    for (const CollectionLine& line : report.lines) {
        const LineFields fields = FieldsOf(dats, line);
        text += CsvField(fields.status);
        for (const std::optional<std::string_view>* field :
             {&fields.dat, &fields.game, &fields.rom, &fields.path})
            text.append(",").append(CsvField(field->value_or("")));
        text += "\r\n";
        pieces.lineEnded();
    }
}

void WriteCollectionReportText(const DatIndex& dats, const CollectionReport& report,
                               const TextSink& sink) {
    Pieces pieces(sink);
    std::string& text = pieces.text();
    std::optional<std::size_t> dat;
    bool unknownHeading = false;
    for (const CollectionLine& line : report.lines) {
        // An empty `dat` equals no number, so the first line with an entry gets a heading. After
        // that a heading comes where the DAT changes, which gives one per DAT only while the
        // report keeps each DAT's lines together.
        if (line.entry && line.entry->dat != dat) {
            dat = line.entry->dat;
            text += DatHeading(dats.dats()[*dat]);
        } else if (!line.entry && !unknownHeading) {
            unknownHeading = true;
            text += "In no DAT:\n";
        }
        text += TextLine(dats, line);
        pieces.lineEnded();
    }
    // Leaves with the destructor's last piece, as no lineEnded() follows.
    text += CollectionCountsText(report.counts) + "\n";
}

std::string CollectionReportJson(const DatIndex& dats, const CollectionReport& report) {
    return Gathered(WriteCollectionReportJson, dats, report);
}

std::string CollectionReportCsv(const DatIndex& dats, const CollectionReport& report) {
    return Gathered(WriteCollectionReportCsv, dats, report);
}

std::string CollectionReportText(const DatIndex& dats, const CollectionReport& report) {
    return Gathered(WriteCollectionReportText, dats, report);
}

std::string CollectionCountsText(const CollectionCounts& counts) {
    // Most DATs have no entry that was never dumped; theirs say nothing of it.
    return "have " + std::to_string(counts.have) + ", missing " + std::to_string(counts.missing) +
           (counts.nodump > 0 ? ", nodump " + std::to_string(counts.nodump) : "") + ", duplicate " +
           std::to_string(counts.duplicate) + ", unknown " + std::to_string(counts.unknown);
}

} // namespace cartolux
