#pragma once

#include <string>
#include <sys/types.h>

namespace cartolux::bench {

// The project's slow file system (cartolux-slowfs) over `backing`, mounted on `mountPoint` while
// the object lives: every call answered after `delayUs`, and neither O_TMPFILE nor
// RENAME_NOREPLACE, as on a network share.
class SlowMount {
public:
    SlowMount(const std::string& backing, const std::string& mountPoint, int delayUs);
    ~SlowMount();
    SlowMount(const SlowMount&) = delete;
    SlowMount& operator=(const SlowMount&) = delete;

    [[nodiscard]] bool mounted() const;

private:
    std::string mountPoint_;
    pid_t process_ = -1;
};

} // namespace cartolux::bench
