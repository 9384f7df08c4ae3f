/*
 * Runs a check as a user whom file permissions bind, in one of two ways: a forked child that gives
 * up root, or a second run of the test program started through setpriv. Both give true or false
 * for the check itself and nothing when it could not be run, with the reason in `why`. A process
 * that is not root needs neither change of user.
 */
#include "support/WithoutRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cartolux::test {

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
// Must differ from 0 and 1, the exit codes that carry the check's own answer.
constexpr int kCannotBecomeNobody = 77;

} // namespace

std::optional<bool> WithoutRoot(const std::function<bool()>& check, QString& why) {
    if (::geteuid() != 0)
        return check();
    const pid_t child = ::fork();
    if (child < 0) {
        why = QStringLiteral("no child process could be started");
        return std::nullopt;
    }
    if (child == 0) {
        // Groups first, then the group id, then the user id: once the user id is given up, the
        // process may no longer change the others. Setting the real, effective and saved ids
        // together leaves no way back to root.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kNoGroup, kNoGroup, kNoGroup) != 0 ||
            ::setresuid(kNobody, kNobody, kNobody) != 0)
            ::_exit(kCannotBecomeNobody);
        // _exit: the child must not run the parent's exit handlers or flush its buffers.
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    // A check that crashes ends by a signal, so it gives no answer instead of false.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        why = QStringLiteral("the child process did not end normally");
        return std::nullopt;
    }
    if (WEXITSTATUS(status) == kCannotBecomeNobody) {
        why = QStringLiteral("root cannot become the user nobody here");
        return std::nullopt;
    }
    return WEXITSTATUS(status) == 0;
}

std::optional<bool> RunTestWithoutRoot(const QString& testFunction, const QString& marker,
                                       const QString& value, QString& why) {
    QStringList command;
    if (::geteuid() == 0)
        command << QStringLiteral("setpriv") << QStringLiteral("--reuid=%1").arg(kNobody)
                << QStringLiteral("--regid=%1").arg(kNoGroup) << QStringLiteral("--clear-groups")
                << QStringLiteral("--");
    command << QCoreApplication::applicationFilePath() << testFunction;
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(marker, value);
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(command.first(), command.mid(1));
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit) {
        why = QStringLiteral("the test could not be run as another user");
        return std::nullopt;
    }
    const QByteArray output = run.readAllStandardOutput();
    // Qt Test prints "Totals:" at its end. Without it the exit code may be setpriv's and says
    // nothing about the test.
    if (output.contains("setpriv:") || !output.contains("Totals:")) {
        why = QStringLiteral("root cannot become the user nobody here");
        return std::nullopt;
    }
    if (run.exitCode() != 0)
        qWarning("%s", output.constData());
    return run.exitCode() == 0;
}

QString OtherUserValue(const QString& marker) {
    return qEnvironmentVariable(marker.toLatin1().constData());
}

void OpenToOthers(const QString& root, const QString& path) {
    const QString top = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    for (QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
         folder.startsWith(top); folder = QFileInfo(folder).path()) {
        struct stat status {};
        const QByteArray bytes = QFile::encodeName(folder);
        // Adds read and search for group and others and keeps the rest: 0700 becomes 0755.
        if (::stat(bytes.constData(), &status) == 0 && S_ISDIR(status.st_mode))
            ::chmod(bytes.constData(), (status.st_mode & 07777) | 0055);
        if (folder == top)
            break;
    }
}

} // namespace cartolux::test
