#pragma once

namespace cartolux {

// With TZ unset, the C library looks at /etc/localtime again on every local time conversion,
// under a lock all threads share; an archive's reader converts each entry's time, so a zip of
// thousands of entries spent more time there than inflating. Naming that same file in TZ, at
// start and before any thread, makes the zone read once. A TZ the user set is kept.
void ReadTimeZoneOnce();

} // namespace cartolux
