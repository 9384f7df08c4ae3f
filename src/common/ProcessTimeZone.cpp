#include "common/ProcessTimeZone.h"

#include <cstdlib>
#include <ctime>

namespace cartolux {

void ReadTimeZoneOnce() {
    ::setenv("TZ", ":/etc/localtime", 0); // a TZ already set stays
    ::tzset();
}

} // namespace cartolux
