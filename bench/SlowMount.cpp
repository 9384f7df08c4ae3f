/*
 * Runs the file system program as a child process and waits until the mount shows, the program
 * ends or ten seconds pass. The constructor reports no failure, so callers must ask mounted(). The
 * destructor unmounts first, which lets the program end, and kills it only if it stays.
 */
#include "SlowMount.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <sys/vfs.h>

namespace cartolux::bench {

namespace {

constexpr long kFuseMagic = 0x65735546;
constexpr int kMountWaitMs = 10000;

bool IsMounted(const QString& folder) {
    struct statfs status {};
    // An unmounted folder answers too, with the type of the disk below it, so the type decides.
    return ::statfs(QFile::encodeName(folder).constData(), &status) == 0 &&
           status.f_type == kFuseMagic;
}

} // namespace

SlowMount::SlowMount(const QString& program, const QString& backing, const QString& mountPoint,
                     int delayUs)
    : mountPoint_(mountPoint) {
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(program, {backing, mountPoint, QString::number(delayUs)});
    QElapsedTimer waited;
    waited.start();
    while (!IsMounted(mountPoint_) && waited.elapsed() < kMountWaitMs &&
           process_.state() != QProcess::NotRunning)
        QThread::msleep(10);
}

SlowMount::~SlowMount() {
    QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), mountPoint_});
    if (!process_.waitForFinished(kMountWaitMs))
        process_.kill();
}

bool SlowMount::mounted() const {
    return IsMounted(mountPoint_);
}

} // namespace cartolux::bench
