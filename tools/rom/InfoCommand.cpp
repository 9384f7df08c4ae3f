// cartolux-rom info: the full header view of each file, where both readings put its header.
#include "CommandArguments.h"
#include "Commands.h"
#include "Output.h"
#include "VerifyReport.h"
#include "archive/ArchiveHeaderCache.h"
#include "archive/ArchiveListing.h"
#include "common/DataText.h"
#include "common/EscapedText.h"
#include "common/RomPatterns.h"
#include "library/RomItem.h"
#include "views/PropertiesFacts.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cartolux::rom {

const std::string_view kInfoUsage =
    "info [--format text|csv|json] [--no-archives] FILE...\n"
    "    prints what each file's header holds: where the list's rules find it and\n"
    "    what they read there, where its bytes say it is and every field there;\n"
    "    --format json gives one object per line, csv a header row and a row per\n"
    "    file. A zip or 7z FILE gives each ROM inside it, unless --no-archives. A\n"
    "    file in which nothing looks like a header is named, \"no header found\"\n";

namespace {

// The column at which values start in the text format. The longest caption InfoLines adds,
// "Located SRAM size", takes 18 characters with its colon, which leaves two spaces before the
// value.
constexpr std::size_t kCaptionWidth = 20;

struct InfoArguments {
    ReportFormat format = ReportFormat::Text;
    bool archives = true;
    std::vector<std::string> files;
};

std::optional<InfoArguments> Parse(Arguments arguments, std::string& complaint) {
    InfoArguments parsed;
    static constexpr Option kOptions[] = {Valued("--format"), Flag("--no-archives")};
    const auto take = [&parsed](std::string_view option, std::string_view value) {
        // With two options in kOptions, whatever is not --no-archives is --format. A third option
        // needs a branch of its own before the format is looked up, or its value would be read as
        // a format's name.
        if (option == "--no-archives") {
            parsed.archives = false;
        } else if (const std::optional<ReportFormat> format = ReportFormatNamed(value)) {
            parsed.format = *format;
        } else {
            return std::optional<std::string>(UnknownFormat(value));
        }
        return std::optional<std::string>();
    };
    std::optional<std::vector<std::string>> files =
        ReadOperands(arguments, kOptions, take, "FILE", complaint);
    if (!files)
        return std::nullopt;
    parsed.files = std::move(*files);
    return parsed;
}

// The full header view, and below the located place what the list's rules read there, in the
// words of the Properties dialog.
std::vector<DetailLine> InfoLines(const std::string& file, const PropertiesFacts& facts) {
    // The path goes first in every format, and CsvRowOf counts on that for its commas.
    std::vector<DetailLine> lines = {{"path", "File", file}};
    for (const DetailLine& line : facts.details) {
        lines.push_back(line);
        // The located fields hang on the line with the key "located": facts without that line give
        // none of them, and they stand directly below it, whatever follows in the details.
        if (line.key != "located")
            continue;
        lines.insert(lines.end(), {
                                      {"locatedTitle", "Located title", facts.title},
                                      {"locatedRomSize", "Located ROM size", facts.romSize},
                                      {"locatedType", "Located type", facts.romType},
                                      {"locatedSramSize", "Located SRAM size", facts.sramSize},
                                      {"locatedVideo", "Located video", facts.video},
                                      {"locatedCountry", "Located country", facts.country},
                                      {"locatedLicensee", "Located licensee", facts.licensee},
                                      {"locatedVersion", "Located version", facts.version},
                                  });
    }
    return lines;
}

// Pads each caption with its colon to kCaptionWidth, so "File:" gets 15 spaces. The max keeps
// resize from cutting a longer caption, which then runs straight into its value. Values are
// escaped, captions are not.
std::string TextOf(const std::vector<DetailLine>& lines) {
    std::string text;
    for (const DetailLine& line : lines) {
        std::string caption = line.caption + ":";
        caption.resize(std::max(caption.size(), kCaptionWidth), ' ');
        text += caption + EscapedText(line.value) + "\n";
    }
    return text;
}

// The header's keys are written as the dialogs name their fields ("romSize"); JSON keys of every
// tool are snake_case ("rom_size").
std::string SnakeCase(std::string_view key) {
    // Each capital gets an underscore of its own, so "locatedSramSize" becomes
    // "located_sram_size", while two capitals in a row would be split as well. Only ASCII letters
    // are changed.
    std::string snake;
    for (const char c : key) {
        if (c >= 'A' && c <= 'Z') {
            snake += '_';
            snake += static_cast<char>(c - 'A' + 'a');
        } else {
            snake += c;
        }
    }
    return snake;
}

// Every key a file's lines can have, in their order: the CSV's columns.
std::vector<std::string> CsvColumns() {
    // Sends a made-up PropertiesFacts, with a line for each of DetailKeys and no values, through
    // InfoLines. The columns therefore come in the order of a real file's lines, and a field added
    // to InfoLines becomes a column without a change here.
    PropertiesFacts every;
    for (std::string& key : DetailKeys())
        every.details.push_back({std::move(key), {}, {}});
    std::vector<std::string> columns;
    for (const DetailLine& line : InfoLines({}, every))
        columns.push_back(SnakeCase(line.key));
    return columns;
}

std::string CsvRowOf(const std::vector<std::string>& columns,
                     const std::vector<DetailLine>& lines) {
    // The views point into `lines`, which outlives the map. Should two lines share a key, the
    // later value stays.
    std::map<std::string, std::string_view> values;
    for (const DetailLine& line : lines)
        values[SnakeCase(line.key)] = line.value;
    std::string row;
    for (const std::string& column : columns) {
        // An empty row marks the first column. That works because the first cell is the path,
        // which is not empty; with an empty first cell the next comma would be left out and the
        // row would shift.
        if (!row.empty())
            row += ',';
        // A file may lack a line for some column. It then gets an empty cell, so the cells after
        // it stay under their headings.
        const auto value = values.find(column);
        // Escaped as the text is: a title's zero bytes are no cell a spreadsheet should get.
        row += CsvField(value == values.end() ? std::string() : EscapedText(value->second));
    }
    return row + "\r\n";
}

std::string CsvHeadOf(const std::vector<std::string>& columns) {
    std::string head;
    for (const std::string& column : columns)
        head += (head.empty() ? "" : ",") + CsvField(column);
    return head + "\r\n";
}

std::string JsonOf(const std::vector<DetailLine>& lines) {
    // All keys are made before the first member, so a member that merely refers to its key refers
    // to a string that no longer moves as the vector grows.
    std::vector<std::string> keys;
    for (const DetailLine& line : lines)
        keys.push_back(SnakeCase(line.key));
    std::vector<JsonMember> members;
    for (std::size_t i = 0; i < lines.size(); ++i)
        members.push_back({keys[i], JsonString(lines[i].value)});
    return JsonObject(members) + "\n";
}

} // namespace

int RunInfo(Arguments arguments) {
    std::string complaint;
    const std::optional<InfoArguments> parsed = Parse(arguments, complaint);
    if (!parsed)
        return BadArguments(complaint);

    // An archive's entries are read in one walk, into the cache their facts are read from.
    ArchiveHeaderCache headers;
    // Worked out once and used for the head and for each row, which keeps the two in step. The
    // head is printed before any file is read, so it is there even when every file fails.
    const std::vector<std::string> columns = CsvColumns();
    if (parsed->format == ReportFormat::Csv)
        Print(CsvHeadOf(columns));
    // Only the text format uses this, to put a blank line between files. It is cleared after a
    // successful print, so a file that fails before the first one shown leaves no blank line at
    // the top.
    bool first = true;
    // Prints one ROM, loose or from an archive, or returns the message that says why not. Nothing
    // is printed for a ROM that fails, so each format holds only complete records.
    const auto show = [&](const std::string& folder,
                          const RomItem& item) -> std::optional<std::string> {
        int error = 0;
        const std::string path = ItemPath(folder, item);
        const std::optional<PropertiesFacts> facts =
            ReadPropertiesFacts(folder, item, error, &headers);
        if (!facts)
            return FileReason(path, std::strerror(error));
        // Fields read where nothing looks like a header would be made up.
        if (!facts->headerFound)
            return FileReason(path, "no header found");
        const std::vector<DetailLine> lines = InfoLines(path, *facts);
        if (parsed->format == ReportFormat::Json)
            Print(JsonOf(lines));
        else if (parsed->format == ReportFormat::Csv)
            Print(CsvRowOf(columns, lines));
        else
            Print((first ? "" : "\n") + TextOf(lines));
        first = false;
        return std::nullopt;
    };
    return ForEachFile(parsed->files, [&](const std::string& file) -> std::optional<std::string> {
        // For "sets/a.sfc" the slash is at 4, so the folder is "sets/" with its slash and the name
        // "a.sfc". Without a slash rfind gives npos, and adding 1 wraps it to 0: an empty folder
        // and the whole text as the name.
        const std::size_t nameStart = file.rfind('/') + 1; // 0 for a bare name
        const std::string folder = file.substr(0, nameStart);
        const std::string name = file.substr(nameStart);
        // With --no-archives a zip or 7z file goes this way too and is read like any other loose
        // file.
        if (!parsed->archives || !IsArchiveName(name))
            return show(folder, LooseRomItem(name));
        int error = 0;
        // This gets the same `headers` that `show` passes to ReadPropertiesFacts, so the listing
        // has to come before the entries are shown.
        const std::optional<std::vector<ArchiveEntry>> entries =
            ListRomEntries(file, error, headers, ReadPropertiesBytes);
        if (!entries)
            return FileReason(file, std::strerror(error));
        std::optional<std::string> firstProblem;
        for (const ArchiveEntry& entry : *entries) {
            std::optional<std::string> problem =
                show(folder, ArchivedRomItem(name, entry, entries->size()));
            if (problem && !firstProblem)
                firstProblem = std::move(problem);
        }
        return firstProblem;
    });
}

} // namespace cartolux::rom
