/*
 * Puts a shim in front of SQLite's default file system to make chosen files fail or to run code as
 * they sync. Install registers it once per process; Open then wraps each real file and decides by
 * name whether it is watched. Write, Truncate and Sync consult the shared fault state for watched
 * files, and the other calls are forwarded. As the name is compared only at opening, set it before
 * the database is opened; code, errno and action can change while the file is open.
 */
#include "support/SqliteFaults.h"

#include <cstring>
#include <mutex>
#include <sqlite3.h>

namespace cartolux::test {

namespace {

// One state for the whole process, guarded by its lock because SQLite may call in from any thread.
// `error` is the errno armed, `lastError` the one a watched call last left for GetLastError.
struct Faults {
    std::mutex lock;
    std::string name;
    int code = SQLITE_OK;
    int error = 0;
    std::function<void()> duringSync;
    int lastError = 0;
};

Faults& State() {
    static Faults faults;
    return faults;
}

// What SQLite allocates for each open file. `base` must come first, since SQLite sees only a
// sqlite3_file pointer; the real file's own structure follows directly behind this one in the same
// allocation.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool watched;
};

sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gShim{};

ShimFile* Shim(sqlite3_file* file) {
    return reinterpret_cast<ShimFile*>(file);
}
const sqlite3_io_methods* Real(sqlite3_file* file) {
    return Shim(file)->real->pMethods;
}

// The failure armed for this file, or SQLITE_OK.
int Fault(sqlite3_file* file) {
    if (!Shim(file)->watched)
        return SQLITE_OK;
    Faults& faults = State();
    const std::lock_guard held(faults.lock);
    // With no failure armed `error` is 0, so a call that passes also clears the errno of an
    // earlier failure.
    faults.lastError = faults.error;
    return faults.code;
}

int Close(sqlite3_file* file) {
    return Real(file)->xClose(Shim(file)->real);
}
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return Real(file)->xRead(Shim(file)->real, buffer, amount, offset);
}
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    if (const int code = Fault(file))
        return code;
    return Real(file)->xWrite(Shim(file)->real, buffer, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    if (const int code = Fault(file))
        return code;
    return Real(file)->xTruncate(Shim(file)->real, size);
}
int Sync(sqlite3_file* file, int flags) {
    if (Shim(file)->watched) {
        // Copied out so that it runs with the lock released: an action that writes to a watched
        // file or calls disarm() would otherwise deadlock on the mutex.
        std::function<void()> action;
        {
            const std::lock_guard held(State().lock);
            action = State().duringSync;
        }
        if (action)
            action();
    }
    // Checked after the action, so a failure that the action arms already hits this sync.
    if (const int code = Fault(file))
        return code;
    return Real(file)->xSync(Shim(file)->real, flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    return Real(file)->xFileSize(Shim(file)->real, size);
}
int Lock(sqlite3_file* file, int level) {
    return Real(file)->xLock(Shim(file)->real, level);
}
int Unlock(sqlite3_file* file, int level) {
    return Real(file)->xUnlock(Shim(file)->real, level);
}
int CheckReservedLock(sqlite3_file* file, int* reserved) {
    return Real(file)->xCheckReservedLock(Shim(file)->real, reserved);
}
int FileControl(sqlite3_file* file, int operation, void* argument) {
    return Real(file)->xFileControl(Shim(file)->real, operation, argument);
}
int SectorSize(sqlite3_file* file) {
    return Real(file)->xSectorSize(Shim(file)->real);
}
int DeviceCharacteristics(sqlite3_file* file) {
    return Real(file)->xDeviceCharacteristics(Shim(file)->real);
}
int ShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** map) {
    return Real(file)->xShmMap(Shim(file)->real, page, size, extend, map);
}
int ShmLock(sqlite3_file* file, int offset, int count, int flags) {
    return Real(file)->xShmLock(Shim(file)->real, offset, count, flags);
}
void ShmBarrier(sqlite3_file* file) {
    Real(file)->xShmBarrier(Shim(file)->real);
}
int ShmUnmap(sqlite3_file* file, int remove) {
    return Real(file)->xShmUnmap(Shim(file)->real, remove);
}
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pages) {
    return Real(file)->xFetch(Shim(file)->real, offset, amount, pages);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* pages) {
    return Real(file)->xUnfetch(Shim(file)->real, offset, pages);
}

// Filled by position, so the order must follow sqlite3_io_methods. Version 3 promises the
// shared-memory and the Fetch methods, which are forwarded unchecked and so need a real file
// system that has them.
const sqlite3_io_methods kMethods = {3,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     Fetch,
                                     Unfetch};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    ShimFile* shim = Shim(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    // Cleared first so that, after the real open, a non-null value means the real file has methods
    // to close.
    shim->real->pMethods = nullptr;
    {
        const std::lock_guard held(State().lock);
        // SQLite passes a null name for some temporary files, which are never watched. An empty
        // search name would match every file, hence the test for it. The match is by substring, so
        // "changes.sqlite" also catches "changes.sqlite-journal".
        shim->watched = name && !State().name.empty() && std::strstr(name, State().name.c_str());
    }
    const int code = gReal->xOpen(gReal, name, shim->real, flags, outFlags);
    // SQLite closes a file whose methods are set even if opening it failed, so the shim shows
    // methods exactly when the real file does.
    file->pMethods = shim->real->pMethods ? &kMethods : nullptr;
    return code;
}

int Delete(sqlite3_vfs*, const char* name, int sync) {
    return gReal->xDelete(gReal, name, sync);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* result) {
    return gReal->xAccess(gReal, name, flags, result);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return gReal->xFullPathname(gReal, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
    return gReal->xDlOpen(gReal, name);
}
void DlError(sqlite3_vfs*, int size, char* out) {
    gReal->xDlError(gReal, size, out);
}
void (*DlSym(sqlite3_vfs*, void* library, const char* symbol))(void) {
    return gReal->xDlSym(gReal, library, symbol);
}
void DlClose(sqlite3_vfs*, void* library) {
    gReal->xDlClose(gReal, library);
}
int Randomness(sqlite3_vfs*, int size, char* out) {
    return gReal->xRandomness(gReal, size, out);
}
int Sleep(sqlite3_vfs*, int microseconds) {
    return gReal->xSleep(gReal, microseconds);
}
int CurrentTime(sqlite3_vfs*, double* now) {
    return gReal->xCurrentTime(gReal, now);
}
// The errno of the failure we made stands for the disk's.
int GetLastError(sqlite3_vfs*, int size, char* out) {
    {
        // After failWrites(name, SQLITE_IOERR_WRITE, EIO), a failed write leaves EIO here; 0 means
        // no failure was made, and the real file system answers.
        const std::lock_guard held(State().lock);
        if (State().lastError != 0)
            return State().lastError;
    }
    return gReal->xGetLastError(gReal, size, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) {
    return gReal->xCurrentTimeInt64(gReal, now);
}

void Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_initialize();
        // Must be looked up before the shim is registered as default, or the shim would find
        // itself and forward to itself without end.
        gReal = sqlite3_vfs_find(nullptr);
        gShim = *gReal;
        // Version 2 adds xCurrentTimeInt64 and stops there, so SQLite does not use the system-call
        // members copied from the real one.
        gShim.iVersion = 2;
        // Room for the shim's part and the real file's part behind it, as Open lays them out.
        gShim.szOsFile = static_cast<int>(sizeof(ShimFile)) + gReal->szOsFile;
        gShim.zName = "cartolux-test-faults";
        gShim.pNext = nullptr;
        gShim.xOpen = Open;
        gShim.xDelete = Delete;
        gShim.xAccess = Access;
        gShim.xFullPathname = FullPathname;
        gShim.xDlOpen = DlOpen;
        gShim.xDlError = DlError;
        gShim.xDlSym = DlSym;
        gShim.xDlClose = DlClose;
        gShim.xRandomness = Randomness;
        gShim.xSleep = Sleep;
        gShim.xCurrentTime = CurrentTime;
        gShim.xGetLastError = GetLastError;
        gShim.xCurrentTimeInt64 = CurrentTimeInt64;
        // The 1 makes it the default, so connections opened from now on use it unless they name
        // another. It stays registered for the rest of the process.
        sqlite3_vfs_register(&gShim, 1);
    });
}

} // namespace

SqliteFaults::SqliteFaults() {
    Install();
}

SqliteFaults::~SqliteFaults() {
    disarm();
}

// Leaves a duringSync action in place, so both can be armed; they share one name, and the later
// call's name counts for files opened after it.
void SqliteFaults::failWrites(const std::string& name, int code, int error) {
    const std::lock_guard held(State().lock);
    State().name = name;
    State().code = code;
    State().error = error;
}

void SqliteFaults::duringSync(const std::string& name, std::function<void()> action) {
    const std::lock_guard held(State().lock);
    State().name = name;
    State().duringSync = std::move(action);
}

// The name stays, so files still match it, but with the code at SQLITE_OK and no action their
// calls pass straight through.
void SqliteFaults::disarm() {
    const std::lock_guard held(State().lock);
    State().code = SQLITE_OK;
    State().error = 0;
    State().lastError = 0;
    State().duringSync = {};
}

} // namespace cartolux::test
