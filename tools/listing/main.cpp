// cartolux-listing: the file listing of one folder, as the Generate file listing dialog saves
// it, for scripts and machines without a display.
#include "archive/ArchiveHeaderCache.h"
#include "common/FolderOpenError.h"
#include "common/WholeFile.h"
#include "library/RomFileList.h"
#include "library/RomListRow.h"
#include "listing/FolderTreePath.h"
#include "listing/ListingFile.h"
#include "listing/ListingWriter.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

using namespace cartolux;

namespace {

constexpr int kDone = 0;
constexpr int kUnreadable = 1;
constexpr int kBadArguments = 2;

constexpr std::string_view kUsage =
    "Usage: cartolux-listing [--format text|csv|json] [--names-only] [--no-archives]\n"
    "                        [--comment FILE] [-o OUT] FOLDER\n"
    "\n"
    "Writes the file listing of the ROM files in FOLDER, byte for byte as Cartolux's\n"
    "Tools > Generate file listing saves it, to standard output or to OUT.\n"
    "\n"
    "  --format FORMAT text (the default) is that listing; csv and json give its rows,\n"
    "                  each with the file's full name, for spreadsheets and scripts\n"
    "  --names-only    only each file's name and title, without the column header\n"
    "                  (the dialog's \"Only Name\"; by default all ROM information)\n"
    "  --no-archives   list loose files only, not the ROMs inside zip and 7z files\n"
    "  --comment FILE  the text of FILE, its line breaks included, before the listing\n"
    "                  (text only)\n"
    "  -o OUT          write to OUT instead, replacing it only once the listing is complete\n"
    "                  (a link is kept and the file it leads to replaced; a FIFO or a\n"
    "                  device such as /dev/stdout takes the listing as it comes)\n"
    "  -h, --help      show this text\n"
    "\n"
    "Exit status: 0 when the listing is written, 1 when a file cannot be read or\n"
    "written (nothing is written then), 2 on bad arguments.\n";

struct Arguments {
    bool help = false;
    bool namesOnly = false;
    bool noArchives = false;
    ListingFormat format = ListingFormat::Text;
    std::optional<std::string> commentFile;
    std::optional<std::string> output;
    std::string folder;
};

struct Parsed {
    std::optional<Arguments> arguments;
    std::string complaint; // why the arguments do not fit the usage
};

std::optional<ListingFormat> FormatNamed(std::string_view name) {
    if (name == "text")
        return ListingFormat::Text;
    if (name == "csv")
        return ListingFormat::Csv;
    if (name == "json")
        return ListingFormat::Json;
    return std::nullopt;
}

Parsed ParseArguments(int argc, char** argv) {
    Arguments arguments;
    bool folderSeen = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool option = !optionsEnded && argument.size() > 1 && argument.front() == '-';
        if (option && (argument == "-h" || argument == "--help")) {
            arguments.help = true;
            return {arguments, {}};
        }
        if (option && argument == "--") {
            optionsEnded = true;
        } else if (option && argument == "--names-only") {
            arguments.namesOnly = true;
        } else if (option && argument == "--no-archives") {
            arguments.noArchives = true;
        } else if (option && argument == "--format") {
            const std::optional<ListingFormat> format =
                i + 1 < argc ? FormatNamed(argv[i + 1]) : std::nullopt;
            if (!format)
                return {std::nullopt, "--format needs text, csv or json"};
            arguments.format = *format;
            ++i;
        } else if (option && (argument == "--comment" || argument == "-o")) {
            if (i + 1 == argc)
                return {std::nullopt, std::string(argument) + " needs a file name"};
            (argument == "-o" ? arguments.output : arguments.commentFile) = argv[++i];
        } else if (option) {
            return {std::nullopt, "unknown option " + std::string(argument)};
        } else if (folderSeen) {
            return {std::nullopt, "only one FOLDER, not also " + std::string(argument)};
        } else {
            arguments.folder = argument;
            folderSeen = true;
        }
    }
    if (arguments.folder.empty())
        return {std::nullopt, "no FOLDER given"};
    if (arguments.commentFile && arguments.format != ListingFormat::Text)
        return {std::nullopt, "--comment goes with the text format only"};
    return {arguments, {}};
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "cartolux-listing: %s\n", message.c_str());
    return kUnreadable;
}

int FailOn(std::string_view action, const std::string& path, int error) {
    return Fail(std::string(action) + " " + path + ": " + std::strerror(error));
}

int Run(const Arguments& arguments) {
    ListingChoices choices;
    choices.format = arguments.format;
    if (arguments.namesOnly)
        choices.form = ListingForm::OnlyName;
    if (arguments.commentFile) {
        int error = 0;
        choices.comment = ReadWholeFile(*arguments.commentFile, error);
        if (!choices.comment)
            return FailOn("cannot read", *arguments.commentFile, error);
    }

    std::error_code noCurrentFolder;
    const std::string dirPath =
        FolderTreePath(arguments.folder, std::filesystem::current_path(noCurrentFolder).string());
    if (const int error = FolderOpenError(dirPath))
        return FailOn("cannot read", arguments.folder, error);
    const auto archiveHeaders = std::make_shared<ArchiveHeaderCache>();
    RomFileList file1;
    file1.setArchives(!arguments.noArchives);
    file1.setArchiveHeaders(archiveHeaders);
    file1.setPath(dirPath);

    ListingFailure failure;
    const std::optional<std::string> listing = ListingText(
        choices, {RomFolderOf(dirPath), file1.items(), dirPath, file1.error(), archiveHeaders},
        failure);
    if (!listing)
        return FailOn("cannot read", failure.path, failure.error);
    if (arguments.output) {
        // -o /dev/stdout, or a FIFO a script reads, takes the listing as it comes.
        if (const int error =
                WriteListingFile(*arguments.output, *listing, OtherTarget::WriteThrough))
            return FailOn("cannot write", *arguments.output, error);
    } else if (const int error = WriteAll(STDOUT_FILENO, *listing)) {
        return FailOn("cannot write", "standard output", error);
    }
    return kDone;
}

} // namespace

int main(int argc, char** argv) {
    // The user's language for the system's messages; numbers stay as machines read them.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    const Parsed parsed = ParseArguments(argc, argv);
    if (!parsed.arguments) {
        std::fprintf(stderr, "cartolux-listing: %s\n\n%.*s", parsed.complaint.c_str(),
                     static_cast<int>(kUsage.size()), kUsage.data());
        return kBadArguments;
    }
    if (parsed.arguments->help) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return kDone;
    }
    return Run(*parsed.arguments);
}
