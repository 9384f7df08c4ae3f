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

namespace cartolux::rom {

namespace {

const std::array kCommands = {
    Command{"verify", kVerifyUsage, RunVerify},
    Command{"fix-checksum", kFixChecksumUsage, RunFixChecksum},
    Command{"undo", kUndoUsage, RunUndo},
    Command{"info", kInfoUsage, RunInfo},
    Command{"strip-header", kStripHeaderUsage, RunStripHeader},
    Command{"add-header", kAddHeaderUsage, RunAddHeader},
    Command{"report", kReportUsage, RunReport},
    Command{"rename", kRenameUsage, RunRename},
    Command{"patch", kPatchUsage, RunPatch},
};

std::string Usage() {
    std::string usage = "Usage: cartolux-rom COMMAND [ARGUMENT]...\n"
                        "Checks, shows and mends Super NES ROM files.\n\nCommands:\n";
    for (const Command& command : kCommands)
        usage += "  " + std::string(command.usage);
    usage += "\nOptions:\n"
             "  -h, --help     show this text, or after a COMMAND that command's\n"
             "      --version  show the name and version\n"
             "\nExit status: 0 when every file was done, 1 when one could not be read or was\n"
             "refused (a message names it; the others are still done), 2 on bad arguments.\n";
    return usage;
}

// Every command's output is looked at once, here: what it printed must have arrived.
int Finished(int status) {
    if (const int error = StandardOutputError()) {
        Complain(std::string("cannot write standard output: ") + std::strerror(error));
        return kFailed;
    }
    return status;
}

int Run(std::string_view name, Arguments arguments) {
    if (name == "-h" || name == "--help") {
        Print(Usage());
        return kDone;
    }
    if (name == "--version") {
        Print(cli::VersionLine(kProgram));
        return kDone;
    }
    if (name.empty())
        return BadArguments("no COMMAND given");
    for (const Command& command : kCommands) {
        if (command.name != name)
            continue;
        if (cli::AsksForHelp(arguments)) {
            Print("Usage: cartolux-rom " + std::string(command.usage));
            return kDone;
        }
        return command.run(arguments);
    }
    return BadArguments(name.starts_with('-') ? "unknown option '" + std::string(name) + "'"
                                              : "unknown command '" + std::string(name) + "'");
}

} // namespace

} // namespace cartolux::rom

int main(int argc, char** argv) {
    cartolux::ReadTimeZoneOnce();
    // The user's language for the system's messages; numbers stay as machines read them.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    using namespace cartolux::rom;
    cartolux::SetJournalNoticeHandler([](const std::string& message) { Complain(message); });
    const std::string_view name = argc > 1 ? argv[1] : "";
    const Arguments arguments =
        argc > 1 ? Arguments(argv + 2, static_cast<std::size_t>(argc - 2)) : Arguments();
    return Finished(Run(name, arguments));
}
