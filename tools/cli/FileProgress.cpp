/*
 * Draws a one-line progress display on standard error and wipes it again. update() drops calls
 * that come too soon after the last drawing, has ProgressLine build the text, and writes it over
 * the old line; clear() and the destructor erase what was drawn. Whether to draw at all is settled
 * once, in the constructor. PrintSummary does not depend on that choice: it writes to a redirected
 * standard error too.
 */
#include "FileProgress.h"

#include "common/EscapedText.h"

#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace cartolux::cli {

namespace {

constexpr std::size_t kDefaultWidth = 80;
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
// The first file's time holds the start-up's as well: a rate from it alone promises minutes for
// a run of a second.
constexpr std::size_t kFilesBeforeEstimate = 5;
constexpr double kSecondsBeforeEstimate = 0.5;

std::size_t TerminalWidth() {
    winsize size{};
    // A terminal may answer with 0 columns; that counts as unknown, which also keeps the caller's
    // "width - 1" from wrapping round.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return kDefaultWidth;
}

// Rounds to whole seconds before splitting, so 3599.6 becomes 1:00:00 and never 59:60; 75.4 gives
// 1:15.
std::string Duration(double seconds) {
    const auto whole = static_cast<unsigned long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lu:%02lu:%02lu", whole / 3600, whole / 60 % 60,
                      whole % 60);
    else
        std::snprintf(text, sizeof text, "%lu:%02lu", whole / 60, whole % 60);
    return text;
}

void Write(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace

std::string ProgressLine(std::size_t done, std::size_t total, double seconds,
                         std::string_view current, std::size_t width) {
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    const int digits = static_cast<int>(std::to_string(total).size());
    char head[128];
    std::snprintf(head, sizeof head, "[%*zu/%zu] %3zu%%  %.1f files/s  ", digits, done, total,
                  total == 0 ? std::size_t{100} : done * 100 / total, rate);
    std::string line = head;
    const bool estimated =
        rate > 0 && (done >= kFilesBeforeEstimate || seconds >= kSecondsBeforeEstimate);
    // For 3 of 12 files after 1 second the rate is 3, and 9 / 3 gives "0:03 left". `done` must not
    // exceed `total`, as the subtraction is unsigned.
    line += estimated ? Duration(static_cast<double>(total - done) / rate) + " left  " : "";
    line += EscapedText(current);
    // Columns, not bytes: a UTF-8 character takes one column however many bytes it has.
    std::size_t columns = 0;
    std::size_t cut = 0;
    for (; cut < line.size(); ++cut) {
        // Bytes of the form 10xxxxxx continue a character, so the cut can only fall before the
        // first byte of one and never splits it.
        if ((static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            continue;
        if (++columns == width)
            break;
    }
    line.resize(cut);
    return line;
}

FileProgress::FileProgress(std::size_t total, bool quiet)
    : total_(total)
    , shown_(!quiet && ::isatty(STDERR_FILENO) == 1) {}

FileProgress::~FileProgress() {
    clear();
}

void FileProgress::update(std::size_t done, std::string_view current) {
    if (!shown_)
        return;
    const auto now = std::chrono::steady_clock::now();
    // The last file is drawn however soon it comes, so the line does not stop short of 100%.
    if (done < total_ && now - lastDrawn_ < kRedrawEvery)
        return;
    lastDrawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // The last column stays free, so the line never wraps.
    Write("\r\x1b[K" + ProgressLine(done, total_, seconds, current, TerminalWidth() - 1));
    drawn_ = true;
}

void FileProgress::clear() {
    // drawn_ is set only past the shown_ test in update(), so no escape sequence reaches a
    // standard error that is not a terminal, and a second clear() writes nothing.
    if (drawn_)
        Write("\r\x1b[K");
    drawn_ = false;
}

void PrintSummary(std::string_view program, std::string_view summary, bool quiet) {
    if (!quiet)
        Write(std::string(program) + ": " + std::string(summary) + "\n");
}

} // namespace cartolux::cli
