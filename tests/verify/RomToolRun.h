#pragma once

// cartolux-rom run as a user or a script runs it, for the tests of its commands.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace cartolux::test {

struct RomToolRun {
    int exitCode = -1; // -1 when it did not end by itself
    QByteArray out;
    QByteArray err;
};

struct RomToolCall {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QStringList launcher; // a command that runs the tool its own way, as setpriv as another user
    QString outputFile;   // where its standard output goes instead of being read back
};

// A call whose caches and change journal are kept below `folder`, never in the home of whoever
// runs the tests.
inline RomToolCall CallKeepingIn(const QString& folder) {
    RomToolCall call;
    call.environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder + QStringLiteral("/cache"));
    call.environment.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/data"));
    return call;
}

inline RomToolRun RunRomTool(const QStringList& arguments, const RomToolCall& call = {}) {
    QProcess tool;
    const QStringList command = call.launcher + QStringList{QStringLiteral(CARTOLUX_ROM_TOOL)};
    tool.setProgram(command.first());
    tool.setArguments(command.mid(1) + arguments);
    tool.setProcessEnvironment(call.environment);
    if (!call.outputFile.isEmpty())
        tool.setStandardOutputFile(call.outputFile);
    tool.start();
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit)
        return {};
    return {tool.exitCode(), tool.readAllStandardOutput(), tool.readAllStandardError()};
}

// The lines of an output, without the empty one after its last line break.
inline QList<QByteArray> Lines(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

} // namespace cartolux::test
