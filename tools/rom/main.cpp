// cartolux-rom: what Cartolux knows of ROM files, from the command line. Each command is a row
// of the table below and lives in a file of its own.
#include "Commands.h"
#include "Output.h"
#include "common/ProcessTimeZone.h"
#include "edit/JournalNotice.h"

#include <array>
#include <clocale>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

namespace cartolux::rom {

namespace {

// Help, dispatch and the suggestion for a mistyped name all walk this table, so a new row reaches
// all three, and the row order is the order in the help. A usage holds either one text or a span
// of actions with a text each.
const std::array kCommands = {
    Command{"verify", kVerifyUsage, RunVerify},
    Command{"fix-checksum", kFixChecksumUsage, RunFixChecksum},
    Command{"undo", kUndoUsage, RunUndo},
    Command{"info", kInfoUsage, RunInfo},
    Command{"strip-header", kStripHeaderUsage, RunStripHeader},
    Command{"add-header", kAddHeaderUsage, RunAddHeader},
    Command{"report", kReportUsage, RunReport},
    Command{"rename", kRenameUsage, RunRename},
    Command{"dir2dat", kDir2DatUsage, RunDir2Dat},
    Command{"patch", std::span<const Action>(kPatchActions), RunPatch},
    Command{"organize", kOrganizeUsage, RunOrganize},
};

// Usage texts are joined with nothing between them, so each must end in its own line break or the
// next command would run on in the same line.
std::string Usage() {
    std::string usage = "Usage: cartolux-rom COMMAND [ARGUMENT]...\n"
                        "Checks, shows and mends Super NES ROM files.\n\nCommands:\n";
    for (const Command& command : kCommands) {
        if (const auto* lines = std::get_if<std::string_view>(&command.usage))
            usage += "  " + std::string(*lines);
        else
            for (const Action& action : std::get<std::span<const Action>>(command.usage))
                usage += "  " + std::string(action.usage);
    }
    usage += "\nOptions:\n"
             "  -h, --help     show this text, or after a COMMAND the usage of that command\n"
             "      --version  show the name and version, also after a COMMAND\n"
             "\nExit status:\n"
             "  0  every file was done\n"
             "  1  a file could not be read or written, or was refused (a message names it;\n"
             "     the others are still done); info: a file with no header; verify\n"
             "     --strict: a bad file\n"
             "  2  bad arguments\n";
    return usage;
}

// "Usage: cartolux-rom verify ...": of the action the arguments name when the command has
// several, else of each of them.
std::string CommandUsage(const Command& command, Arguments arguments) {
    if (const auto* lines = std::get_if<std::string_view>(&command.usage))
        return "Usage: cartolux-rom " + std::string(*lines);
    const std::span<const Action> actions = std::get<std::span<const Action>>(command.usage);
    // An empty list has no front to read. The empty name matches no named action, so the loop goes
    // on to list them all.
    const std::string_view named = arguments.empty() ? "" : arguments.front();
    std::string usage;
    for (const Action& action : actions) {
        // With "patch" and a first argument that names an action, only that action's usage comes
        // back. With "patch --help" no name matches, and the lines gathered so far become the
        // answer.
        if (action.name == named)
            return "Usage: cartolux-rom " + std::string(action.usage);
        // Both lead-ins are equally wide, so the program names line up under each other.
        usage += (usage.empty() ? "Usage: cartolux-rom " : "  or:  cartolux-rom ") +
                 std::string(action.usage);
    }
    return usage;
}

// Every command's output is looked at once, here: what it printed must have arrived.
int Finished(int status) {
    // An output error replaces whatever status the command gave, even success.
    if (const int error = StandardOutputError()) {
        Complain(std::string("cannot write standard output: ") + std::strerror(error));
        return kFailed;
    }
    return status;
}

// Help and version requests are answered before the command runs, so they touch no files. When
// both are asked for after a command, help wins.
int Run(std::string_view name, Arguments arguments) {
    if (name == "-h" || name == "--help") {
        Print(Usage());
        return kDone;
    }
    if (name == "--version") {
        Print(cli::VersionLine(kProgram));
        return kDone;
    }
    // Reached both with no arguments at all and with an empty first one.
    if (name.empty())
        return BadArguments("no COMMAND given");
    for (const Command& command : kCommands) {
        if (command.name != name)
            continue;
        if (cli::AsksForHelp(arguments)) {
            Print(CommandUsage(command, arguments));
            return kDone;
        }
        if (cli::AsksFor(arguments, "--version")) {
            Print(cli::VersionLine(kProgram));
            return kDone;
        }
        return command.run(arguments);
    }
    // Tested after the table, and answered without a suggestion, as the table holds commands and
    // not options.
    if (name.starts_with('-'))
        return BadArguments("unknown option '" + std::string(name) + "'");
    std::vector<std::string_view> names;
    for (const Command& command : kCommands)
        names.push_back(command.name);
    return BadArguments("unknown command '" + std::string(name) + "'" + DidYouMean(name, names));
}

} // namespace

} // namespace cartolux::rom

int main(int argc, char** argv) {
    cartolux::ReadTimeZoneOnce();
    // The user's language for the system's messages; numbers stay as machines read them.
    std::setlocale(LC_ALL, "");
    // Must follow the LC_ALL call, which would otherwise bring back the user's number format, such
    // as a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    using namespace cartolux::rom;
    cartolux::SetJournalNoticeHandler([](const std::string& message) { Complain(message); });
    const std::string_view name = argc > 1 ? argv[1] : "";
    // For "cartolux-rom verify a.sfc" argc is 3: the name is "verify" and one argument is left.
    // The test on argc also keeps the subtraction from going below zero.
    const Arguments arguments =
        argc > 1 ? Arguments(argv + 2, static_cast<std::size_t>(argc - 2)) : Arguments();
    // Run has returned before Finished starts, so the check covers the help and version texts too.
    return Finished(Run(name, arguments));
}
