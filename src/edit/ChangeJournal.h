#pragma once

#include "common/FileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace cartolux {

// One change made to a ROM file in place: which file, where, the bytes that were there and the
// bytes written over them; or, with `renamedFrom`, the file's rename from that path to `path`
// (no bytes, no SHA-1).
struct RecordedChange {
    std::int64_t id = 0; // given by the journal
    FileIdentity identity;
    std::string path; // as it was named, for the user
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> after;
    std::string sha1; // of the whole file once changed, in hex
    std::string renamedFrom;
};

// The journal keeps the latest changes, of every file, up to this many.
inline constexpr std::size_t kJournalCapacity = 1000;

// $XDG_DATA_HOME/cartolux/changes.sqlite; "" when there is no home.
[[nodiscard]] std::string ChangeJournalFile();

// The changes Cartolux made to ROM files, so that each can be taken back: one SQLite file,
// marked as ours and never opened through a link, shared with the command line.
class ChangeJournal final {
public:
    explicit ChangeJournal(const std::string& file = ChangeJournalFile());
    ~ChangeJournal();
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    // Why the journal cannot be used, naming its file; nothing when it can.
    [[nodiscard]] const std::optional<std::string>& problem() const { return problem_; }

    // Keeps the change, and drops the oldest beyond the capacity, in one transaction: its id,
    // or nothing when it could not be kept (problem() then says why).
    [[nodiscard]] std::optional<std::int64_t> record(const RecordedChange& change);

    // The latest change kept for the file.
    [[nodiscard]] std::optional<RecordedChange> last(const FileIdentity& identity);

    // Drops the change, in one transaction with `restore`, which puts the file back: the record
    // goes only when `restore` succeeds. False when either fails.
    [[nodiscard]] bool takeBack(std::int64_t id, const std::function<bool()>& restore);
    // Drops the change whose write failed.
    bool forget(std::int64_t id);

    [[nodiscard]] std::size_t size();

private:
    void open(const std::string& file);
    void fail(const std::string& reason);

    std::string file_;
    sqlite3* db_ = nullptr;
    std::optional<std::string> problem_;
};

} // namespace cartolux
