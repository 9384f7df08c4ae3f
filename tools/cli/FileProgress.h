#pragma once

// How a command that reads many files talks while it runs: a progress line on standard error
// when that is a terminal, and a summary line at the end.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace cartolux::cli {

// "[  3/12]  25%  41.2 files/s  0:03 left  NAME", cut to `width` columns; the name escaped.
// The time left is shown once a few files or half a second are done.
[[nodiscard]] std::string ProgressLine(std::size_t done, std::size_t total, double seconds,
                                       std::string_view current, std::size_t width);

class FileProgress {
public:
    // Shows nothing when `quiet` or when standard error is no terminal.
    FileProgress(std::size_t total, bool quiet);
    ~FileProgress();
    FileProgress(const FileProgress&) = delete;
    FileProgress& operator=(const FileProgress&) = delete;

    // For a run that knows how many files it has only once it has begun.
    void setTotal(std::size_t total) { total_ = total; }
    // `done` of the files are done, `current` the last of them. Redrawn a few times a second.
    void update(std::size_t done, std::string_view current);
    // Takes the line away, so that what follows starts on a clean line.
    void clear();

private:
    std::size_t total_;
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastDrawn_{};
};

// "NAME: SUMMARY" on standard error, unless `quiet`; SummaryText (common/) words it.
void PrintSummary(std::string_view program, std::string_view summary, bool quiet);

} // namespace cartolux::cli
