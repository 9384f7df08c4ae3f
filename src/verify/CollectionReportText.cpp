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
    std::string_view status;
    std::optional<std::string> dat;
    std::optional<std::string> game;
    std::optional<std::string> rom;
    std::optional<std::string> path;
};

constexpr std::array<std::string_view, 5> kKeys = {"status", "dat", "game", "rom", "path"};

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
        const auto byte = static_cast<unsigned char>(c);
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

std::string CollectionReportJson(const DatIndex& dats, const CollectionReport& report) {
    std::string text;
    for (const CollectionLine& line : report.lines) {
        const LineFields fields = FieldsOf(dats, line);
        const auto value = [](const std::optional<std::string>& field) {
            return field ? JsonString(*field) : std::string("null");
        };
        const std::array<JsonMember, 5> members = {{
            {kKeys[0], JsonString(fields.status)},
            {kKeys[1], value(fields.dat)},
            {kKeys[2], value(fields.game)},
            {kKeys[3], value(fields.rom)},
            {kKeys[4], value(fields.path)},
        }};
        text += JsonObject(members) + "\n";
    }
    return text;
}

std::string CollectionReportCsv(const DatIndex& dats, const CollectionReport& report) {
    std::string text;
    for (const std::string_view key : kKeys)
        text += std::string(key == kKeys.front() ? "" : ",") + std::string(key);
    text += "\r\n";
    for (const CollectionLine& line : report.lines) {
        const LineFields fields = FieldsOf(dats, line);
        text += CsvField(fields.status);
        for (const std::optional<std::string>* field :
             {&fields.dat, &fields.game, &fields.rom, &fields.path})
            text += "," + CsvField(field->value_or(""));
        text += "\r\n";
    }
    return text;
}

std::string CollectionReportText(const DatIndex& dats, const CollectionReport& report) {
    std::string text;
    std::optional<std::size_t> dat;
    bool unknownHeading = false;
    for (const CollectionLine& line : report.lines) {
        if (line.entry && line.entry->dat != dat) {
            dat = line.entry->dat;
            text += DatHeading(dats.dats()[*dat]);
        } else if (!line.entry && !unknownHeading) {
            unknownHeading = true;
            text += "In no DAT:\n";
        }
        text += TextLine(dats, line);
    }
    return text + CollectionCountsText(report.counts) + "\n";
}

std::string CollectionCountsText(const CollectionCounts& counts) {
    // Most DATs have no entry that was never dumped; theirs say nothing of it.
    return "have " + std::to_string(counts.have) + ", missing " + std::to_string(counts.missing) +
           (counts.nodump > 0 ? ", nodump " + std::to_string(counts.nodump) : "") + ", duplicate " +
           std::to_string(counts.duplicate) + ", unknown " + std::to_string(counts.unknown);
}

} // namespace cartolux
