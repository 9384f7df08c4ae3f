#pragma once

#include <string>

namespace cartolux {

// Who is making changes of the journal's runs right now: each run that has parts planned but not
// yet settled holds the lock shared, and whoever finishes what killed runs left planned takes it
// alone, only when no run is going. A lock file beside the journal, never the journal itself:
// SQLite's own locks on it must stay SQLite's. The lock goes with the object, or with the
// process however it ends.
class RunLock final {
public:
    enum class Kind {
        Shared, // waits while a run's leftovers are being finished
        Alone,  // gives up at once while a run is going
    };
    RunLock(const std::string& journalFile, Kind kind);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    [[nodiscard]] bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

} // namespace cartolux
