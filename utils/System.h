#ifndef Trevium_System_h
#define Trevium_System_h

#include <sys/resource.h>
#include <sys/time.h>

namespace Trevium {

// User CPU seconds of this process; system time is not included.
static inline double cpuTime()
{
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return (double)ru.ru_utime.tv_sec + (double)ru.ru_utime.tv_usec / 1000000;
}

// Current virtual memory size in megabytes.
double memUsed();

// Peak virtual memory size in megabytes, or the current size when no peak is known.
double memUsedPeak();

}

#endif
