#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace cartolux {

// What a whole-file write to a path would replace. A symbolic link is kept and the file at the
// end of its chain replaced; a link that leads nowhere names the file to create.
struct ReplacementTarget {
    enum class Kind {
        Missing, // nothing there yet: `path` is created
        Regular, // a regular file, replaced under `path`
        Other,   // a FIFO, device or socket: only written through, under the name given
    };
    Kind kind = Kind::Missing;
    std::string path;
    mode_t mode = 0; // of a regular file
};

// The target, or nothing with the errno in `error`: EISDIR for a folder; for a regular file the
// user may not write, EACCES by its mode bits (so also for root), else the system's reason.
[[nodiscard]] std::optional<ReplacementTarget> FindReplacementTarget(const std::string& path,
                                                                     int& error);

} // namespace cartolux
