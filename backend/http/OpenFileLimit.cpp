/*
 * Raises the soft open-file limit only when the capped target exceeds it, then reads it back, so a
 * refused change answers the old value; 0 means it was unreadable.
 */
#include "backend/http/OpenFileLimit.h"

#include <sys/resource.h>

#include <algorithm>

namespace sl::backend {

long raiseOpenFileLimit(long wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    rlim_t target = static_cast<rlim_t>(wanted);
    if (limit.rlim_max != RLIM_INFINITY) target = std::min(target, limit.rlim_max);
    if (target > limit.rlim_cur) {
        limit.rlim_cur = target;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    return static_cast<long>(limit.rlim_cur);
}

}  // namespace sl::backend
