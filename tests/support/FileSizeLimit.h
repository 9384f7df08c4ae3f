#pragma once

#include <sys/resource.h>

namespace cartolux::test {

// While it lives, this process may write files of at most `bytes`: a write past that fails
// with EFBIG, even for root, who may write anywhere else.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

} // namespace cartolux::test
