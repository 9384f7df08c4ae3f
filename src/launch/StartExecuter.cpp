#include "launch/StartExecuter.h"

#include "launch/ExecuterCommand.h"
#include "widgets/QtText.h"

#include <QProcess>
#include <QStringList>

namespace cartolux {

bool StartExecuter(const ExecuterCommand& command) {
    // An argument list and no shell: the parameters and the ROM's file name are the user's text
    // and the folder's, and a shell would run whatever ";", "$(...)" or "`...`" they hold.
    QStringList arguments;
    for (const std::string& argument : command.arguments)
        arguments.append(PathText(argument));
    return QProcess::startDetached(PathText(command.program), arguments);
}

} // namespace cartolux
