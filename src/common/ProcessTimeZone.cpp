#include "common/ProcessTimeZone.h"

#include <cstdlib>
#include <ctime>

namespace cartolux {

void ReadTimeZoneOnce() {
    if (!std::getenv("TZ"))
        ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
}

} // namespace cartolux
