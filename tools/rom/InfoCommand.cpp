// cartolux-rom info: the full header view of each file, where both readings put its header.
#include "Commands.h"
#include "browser/RomItem.h"
#include "common/DataText.h"
#include "dialogs/PropertiesFacts.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace cartolux::rom {

const std::string_view kInfoUsage =
    "info [--format text|json] FILE...\n"
    "    prints what each file's header holds: where the list's rules find it and\n"
    "    what they read there, where its bytes say it is and every field there;\n"
    "    --format json gives one object per line\n";

namespace {

enum class InfoFormat { Text, Json };

constexpr int kCaptionWidth = 20;

struct InfoArguments {
    InfoFormat format = InfoFormat::Text;
    std::vector<std::string> files;
};

std::optional<InfoArguments> Parse(Arguments arguments, std::string& complaint) {
    InfoArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const bool option = !optionsEnded && argument.size() > 1 && argument.front() == '-';
        if (option && argument == "--") {
            optionsEnded = true;
        } else if (option && argument == "--format") {
            const std::string_view value = i + 1 < arguments.size() ? arguments[++i] : "";
            if (value != "text" && value != "json") {
                complaint = "--format takes text or json";
                return std::nullopt;
            }
            parsed.format = value == "json" ? InfoFormat::Json : InfoFormat::Text;
        } else if (option) {
            complaint = "unknown option " + std::string(argument);
            return std::nullopt;
        } else {
            parsed.files.emplace_back(argument);
        }
    }
    if (parsed.files.empty()) {
        complaint = "no FILE given";
        return std::nullopt;
    }
    return parsed;
}

// The full header view, and below the located place what the list's rules read there, in the
// words of the Properties dialog.
std::vector<DetailLine> InfoLines(const std::string& file, const PropertiesFacts& facts) {
    std::vector<DetailLine> lines = {{"file", "File", file}};
    for (const DetailLine& line : facts.details) {
        lines.push_back(line);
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

// A terminal would act on control bytes of a title; they show as "." here, and exactly in JSON.
std::string Printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '.';
    return text;
}

void PrintText(const std::vector<DetailLine>& lines, bool first) {
    if (!first)
        std::fputs("\n", stdout);
    for (const DetailLine& line : lines) {
        const std::string caption = line.caption + ":";
        std::printf("%-*s%s\n", kCaptionWidth, caption.c_str(), Printable(line.value).c_str());
    }
}

void PrintJson(const std::vector<DetailLine>& lines) {
    std::string object = "{";
    for (const DetailLine& line : lines) {
        if (object.size() > 1)
            object += ", ";
        object += JsonString(line.key) + ": " + JsonString(line.value);
    }
    object += "}\n";
    std::fputs(object.c_str(), stdout);
}

} // namespace

int RunInfo(Arguments arguments) {
    std::string complaint;
    const std::optional<InfoArguments> parsed = Parse(arguments, complaint);
    if (!parsed)
        return BadArguments(complaint, kInfoUsage);

    int status = kDone;
    bool first = true;
    for (const std::string& file : parsed->files) {
        int error = 0;
        const std::size_t nameStart = file.rfind('/') + 1; // 0 for a bare name
        const std::optional<PropertiesFacts> facts = ReadPropertiesFacts(
            file.substr(0, nameStart), LooseRomItem(file.substr(nameStart)), error);
        if (!facts) {
            Complain("cannot read " + file + ": " + std::strerror(error));
            status = kFailed;
            continue;
        }
        const std::vector<DetailLine> lines = InfoLines(file, *facts);
        if (parsed->format == InfoFormat::Json)
            PrintJson(lines);
        else
            PrintText(lines, first);
        first = false;
    }
    return status;
}

} // namespace cartolux::rom
