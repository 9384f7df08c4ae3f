#pragma once

#include <QProcess>
#include <QString>

namespace cartolux::bench {

// The slow file system (cartolux-slowfs at `program`) over `backing`, mounted on `mountPoint`
// while it lives, every call answered after `delayUs`. Needs /dev/fuse and the right to mount.
class SlowMount {
public:
    SlowMount(const QString& program, const QString& backing, const QString& mountPoint,
              int delayUs);
    ~SlowMount();
    SlowMount(const SlowMount&) = delete;
    SlowMount& operator=(const SlowMount&) = delete;

    bool mounted() const;

private:
    QString mountPoint_;
    QProcess process_;
};

} // namespace cartolux::bench
