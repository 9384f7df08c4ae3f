#pragma once

#include <functional>
#include <string>

namespace cartolux::test {

// Stands between SQLite and the disk, as SQLite's default file system in this process: every
// call goes on to the real one, but while armed, what touches the files whose names hold `name`
// ("changes.sqlite": the journal and its rollback journal) fails or waits, as a full disk, a
// failing disk or another program would have it. Disarmed when the object ends.
class SqliteFaults final {
public:
    SqliteFaults();
    ~SqliteFaults();
    SqliteFaults(const SqliteFaults&) = delete;
    SqliteFaults& operator=(const SqliteFaults&) = delete;

    // Every write, truncation and sync fails with the SQLite `code` (SQLITE_FULL, or
    // SQLITE_IOERR_WRITE and the like), the system's errno being `error`.
    void failWrites(const std::string& name, int code, int error);
    // Before each sync, `action` runs: what another program does while the journal commits.
    void duringSync(const std::string& name, std::function<void()> action);
    void disarm();
};

} // namespace cartolux::test
