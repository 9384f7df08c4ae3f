#include "cli/CommandLine.h"
#include "common/FileExists.h"
#include "common/HeapPolicy.h"
#include "common/ProcessTimeZone.h"
#include "common/Version.h"
#include "shell/Program.h"
#include "widgets/ToolkitTranslations.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::string_view kProgram = "cartolux";

constexpr std::string_view kUsage =
    "Usage: cartolux [OPTION]... [FOLDER]...\n"
    "Lists the Super NES ROM files of a folder with what their cartridge headers say.\n"
    "\n"
    "Opens its window at the first FOLDER given that exists, else at the folder of the\n"
    "last run. A folder given is not remembered for the next run unless you move to\n"
    "it in the window.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the name and version and exit\n"
    "\n"
    "The options of Qt (-platform, -style, ...) are taken as well.\n"
    "\n"
    "Exit status:\n"
    "  0  the window was closed\n"
    "  2  bad arguments\n";

} // namespace

int main(int argc, char* argv[]) {
    cartolux::ReturnLargeBlocksToTheSystem();
    cartolux::ReadTimeZoneOnce();
    namespace cli = cartolux::cli;
    // The user's locale before anything reads names; Qt sets it too, but only once it starts.
    std::setlocale(LC_ALL, "");
    // Answered before the window system is asked for anything, so they work without a display.
    const cli::Arguments arguments(argv + 1, static_cast<std::size_t>(argc - 1));
    if (cli::AsksForHelp(arguments)) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return cli::kDone;
    }
    if (cli::AsksFor(arguments, "--version")) {
        std::fputs(cli::VersionLine(kProgram).c_str(), stdout);
        return cli::kDone;
    }

    QApplication app(argc, argv);
    // What is left once Qt has taken its own options.
    std::vector<QByteArray> left;
    for (const QString& argument : QApplication::arguments().mid(1))
        left.push_back(QFile::encodeName(argument));
    std::vector<char*> pointers;
    for (QByteArray& argument : left)
        pointers.push_back(argument.data());
    const cli::Reading reading = cli::ReadArguments(pointers, {}, {});
    if (reading.complaint)
        return cli::UsageError(kProgram, *reading.complaint);

    QApplication::setApplicationName(QStringLiteral("Cartolux"));
    QApplication::setApplicationVersion(QLatin1String(cartolux::kVersion));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(CARTOLUX_APP_ID));
    // The program's own texts are English; the standard dialogs speak the user's language.
    cartolux::LoadToolkitTranslations(&app, QLocale());
    return cartolux::RunProgram(cartolux::FirstFolder(reading.operands));
}
