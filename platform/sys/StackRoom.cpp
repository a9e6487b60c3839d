/*
 * Raises the process's soft stack limit towards a requested size, capped by the hard limit, and
 * reports the soft limit in force afterwards.
 */
#include "platform/sys/StackRoom.h"

#include <algorithm>
#include <limits>

#include <sys/resource.h>

quint64 StackRoom::EnsureAtLeast(quint64 bytes)
{
    rlimit limit {};
    if (getrlimit(RLIMIT_STACK, &limit) != 0)
        return 0;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < bytes) {
        const rlim_t wanted = limit.rlim_max == RLIM_INFINITY ? rlim_t(bytes) : std::min<rlim_t>(bytes, limit.rlim_max);
        if (wanted > limit.rlim_cur) {
            limit.rlim_cur = wanted;
            // If the raise is refused, the limit is read again, so the value returned is the one
            // in force and not the one asked for.
            if (setrlimit(RLIMIT_STACK, &limit) != 0)
                getrlimit(RLIMIT_STACK, &limit);
        }
    }
    return limit.rlim_cur == RLIM_INFINITY ? std::numeric_limits<quint64>::max() : quint64(limit.rlim_cur);
}
