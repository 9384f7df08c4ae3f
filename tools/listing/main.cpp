// cartolux-listing: the file listing of one folder, as the Generate file listing dialog saves
// it, for scripts and machines without a display.
#include "archive/ArchiveHeaderCache.h"
#include "cli/CommandLine.h"
#include "common/FolderOpenError.h"
#include "common/ProcessTimeZone.h"
#include "common/WholeFile.h"
#include "library/RomFileList.h"
#include "library/RomListRow.h"
#include "listing/EarlyListingRows.h"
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

namespace cli = cartolux::cli;

constexpr std::string_view kProgram = "cartolux-listing";

// Printed unchanged for --help. The option names and exit codes in it repeat kOptions in
// ParseArguments and the constants of cli, so a change there has to be made here as well.
constexpr std::string_view kUsage =
    "Usage: cartolux-listing [OPTION]... FOLDER\n"
    "Writes the file listing of the ROM files in FOLDER, byte for byte as Cartolux's\n"
    "Tools > Generate file listing saves it, to OUT, or to standard output with the\n"
    "control characters of names and titles escaped (\\n, \\x1b, ...).\n"
    "\n"
    "Options:\n"
    "  --format FORMAT text (the default) is that listing; csv and json give its rows,\n"
    "                  each with the file's full name, for spreadsheets and scripts\n"
    "                  (json: JSON Lines, one object per file)\n"
    "  --names-only    only each file's name and title, without the column header\n"
    "                  (the dialog's \"Only Name\"; by default all ROM information)\n"
    "  --no-archives   list loose files only, not the ROMs inside zip and 7z files\n"
    "  --comment FILE  the text of FILE, its line breaks included, before the listing\n"
    "                  (text only)\n"
    "  -o OUT          write to OUT instead, replacing it only once the listing is complete\n"
    "                  (a link is kept and the file it leads to replaced; a FIFO or a\n"
    "                  device such as /dev/stdout takes the listing as it comes)\n"
    "  -h, --help      show this text and exit\n"
    "      --version   show the name and version and exit\n"
    "\n"
    "A value may follow its option as the next argument or after \"=\" (--format=csv).\n"
    "\n"
    "Exit status:\n"
    "  0  the listing is written\n"
    "  1  a file cannot be read or written (nothing is written then)\n"
    "  2  bad arguments\n";

// The settings as given on the command line. An unset `output` means standard output, and an unset
// `commentFile` means no comment; both differ from an empty string, which counts as given.
struct Arguments {
    bool help = false;
    bool version = false;
    bool namesOnly = false;
    bool noArchives = false;
    ListingFormat format = ListingFormat::Text;
    std::optional<std::string> commentFile;
    std::optional<std::string> output;
    std::string folder;
};

// Either `arguments` is set or `complaint` says why not; main tells the two apart by `arguments`
// alone.
struct Parsed {
    std::optional<Arguments> arguments;
    std::string complaint; // why the arguments do not fit the usage
};

// Matches exactly, so "CSV" and the empty value of "--format=" give nothing, which the caller
// turns into a complaint.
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
    // Each name here needs its branch in `take` below. The last branch there treats whatever is
    // not "-o" as --comment, so a new option without a branch of its own would end up in
    // commentFile.
    static constexpr cli::Option kOptions[] = {
        cli::Flag("--names-only"), cli::Flag("--no-archives"), cli::Flag("--version"),
        cli::Valued("--format"),   cli::Valued("--comment"),   cli::Valued("-o")};
    const auto take = [&arguments](std::string_view option,
                                   std::string_view value) -> std::optional<std::string> {
        if (option == "--names-only") {
            arguments.namesOnly = true;
        } else if (option == "--no-archives") {
            arguments.noArchives = true;
        } else if (option == "--version") {
            arguments.version = true;
        } else if (option == "--format") {
            const std::optional<ListingFormat> format = FormatNamed(value);
            if (!format)
                return "--format takes text, csv or json, not " + std::string(value);
            // An option given twice keeps its last value: "--format=csv --format=json" gives json.
            arguments.format = *format;
        } else {
            (option == "-o" ? arguments.output : arguments.commentFile) = std::string(value);
        }
        return std::nullopt;
    };
    const cli::Reading reading = cli::ReadArguments(
        cli::Arguments(argv + 1, static_cast<std::size_t>(argc - 1)), kOptions, take);
    // Comes before the checks on complaint and operands, so that neither --help nor --version
    // needs a FOLDER. A --version already taken in also wins over a complaint about a later
    // argument, while a complaint that comes first ends the reading before --version is seen.
    if (reading.help || arguments.version) {
        arguments.help = reading.help;
        return {arguments, {}};
    }
    if (reading.complaint)
        return {std::nullopt, *reading.complaint};
    if (reading.operands.empty())
        return {std::nullopt, "no FOLDER given"};
    if (reading.operands.size() > 1)
        return {std::nullopt, "only one FOLDER, not also " + reading.operands[1]};
    arguments.folder = reading.operands.front();
    // An empty argument is an operand too, as when a script passes an unset variable in quotes,
    // and is refused like a missing one.
    if (arguments.folder.empty())
        return {std::nullopt, "no FOLDER given"};
    // Checked only after all arguments are read, because --comment and --format may come in either
    // order.
    if (arguments.commentFile && arguments.format != ListingFormat::Text)
        return {std::nullopt, "--comment goes with the text format only"};
    return {arguments, {}};
}

// Takes an errno value and returns the exit status, so that a caller can report and leave in one
// statement. The reason comes out in the language that main sets with setlocale.
int FailOn(const std::string& path, int error) {
    cli::FileProblem(kProgram, path, std::strerror(error));
    return cli::kFailed;
}

// Gathers the choices, reads the folder, builds the whole listing in memory and only then writes
// it. Each step that fails returns at once through FailOn, so a failure before the last step
// leaves the output untouched.
int Run(const Arguments& arguments) {
    ListingChoices choices;
    choices.format = arguments.format;
    // What reaches the terminal shows control characters escaped; a listing file is the
    // window's, byte for byte.
    choices.escaped = !arguments.output;
    if (arguments.namesOnly)
        choices.form = ListingForm::OnlyName;
    // Read before the folder, so a comment file that cannot be read ends the run before the longer
    // work begins.
    if (arguments.commentFile) {
        int error = 0;
        choices.comment = ReadWholeFile(*arguments.commentFile, error);
        if (!choices.comment)
            return FailOn(*arguments.commentFile, error);
    }

    // With an error code, current_path gives an empty path instead of throwing when the current
    // folder cannot be found, for instance because it was removed. The code itself is not looked
    // at.
    std::error_code noCurrentFolder;
    const std::string dirPath =
        FolderTreePath(arguments.folder, std::filesystem::current_path(noCurrentFolder).string());
    // Zero means the folder can be opened. The message names the folder as the user typed it, not
    // the path worked out from it.
    if (const int error = FolderOpenError(dirPath))
        return FailOn(arguments.folder, error);
    // Opened only for a folder that holds an archive.
    std::shared_ptr<ArchiveHeaderCache> archiveHeaders;
    RomFileList file1;
    file1.setArchives(!arguments.noArchives);
    // The function stores the cache in the local variable as well as returning it, so that the
    // listing below shares the one file1 uses. It holds a reference to that variable, which is
    // therefore declared before file1 and outlives it.
    file1.setArchiveHeaders([&archiveHeaders] {
        archiveHeaders = std::make_shared<ArchiveHeaderCache>();
        return archiveHeaders;
    });
    // Reads the folder, and the loose ROMs' rows as it finds them.
    auto earlyRow = ReadWithEarlyRows(file1, dirPath);

    // Has to follow the reading: items, error and archiveHeaders are picked up as they stand now,
    // and archiveHeaders is still null if file1 never asked for a cache.
    ListingFolder folder{RomFolderOf(dirPath), file1.items(), dirPath, file1.error(),
                         archiveHeaders};
    folder.sharedItems = file1.sharedItems();
    folder.earlyRow = std::move(earlyRow);
    ListingFailure failure;
    const std::optional<std::string> listing = ListingText(choices, folder, failure);
    // The failure carries its own path, since what went wrong may concern something other than the
    // folder named on the command line.
    if (!listing)
        return FailOn(failure.path, failure.error);
    if (arguments.output) {
        // -o /dev/stdout, or a FIFO a script reads, takes the listing as it comes.
        if (const int error =
                WriteListingFile(*arguments.output, *listing, OtherTarget::WriteThrough))
            return FailOn(*arguments.output, error);
    } else if (const int error = WriteAll(STDOUT_FILENO, *listing)) {
        return FailOn("standard output", error);
    }
    return cli::kDone;
}

} // namespace

int main(int argc, char** argv) {
    ReadTimeZoneOnce();
    // The user's language for the system's messages; numbers stay as machines read them.
    std::setlocale(LC_ALL, "");
    // Must follow the LC_ALL call, which sets every category and would undo it. A German locale,
    // for one, would otherwise make printf write 1,5 for 1.5.
    std::setlocale(LC_NUMERIC, "C");
    const Parsed parsed = ParseArguments(argc, argv);
    if (!parsed.arguments)
        return cli::UsageError(kProgram, parsed.complaint);
    // Help and version go to standard output like a listing, and a failed write fails alike.
    if (parsed.arguments->help || parsed.arguments->version) {
        // When both were given, help wins.
        const std::string text =
            parsed.arguments->help ? std::string(kUsage) : cli::VersionLine(kProgram);
        if (const int error = WriteAll(STDOUT_FILENO, text))
            return FailOn("standard output", error);
        return cli::kDone;
    }
    return Run(*parsed.arguments);
}
