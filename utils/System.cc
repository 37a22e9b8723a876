/*
 * Reads this process's memory figures from Linux's /proc text files; the peak query falls back on
 * the current size.
 */
#include "utils/System.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace Trevium {

double memUsed()
{
    char name[256];
    snprintf(name, sizeof(name), "/proc/%d/statm", (int)getpid());
    long long pages = 0; // 64-bit: sanitizer shadow maps alone pass 2^31 pages and kB
    FILE*     in    = fopen(name, "rb");
    if (in != nullptr) {
        if (fscanf(in, "%lld", &pages) != 1) {
            printf("ERROR! Failed to parse memory statistics from \"/proc\".\n");
            exit(1);
        }
        fclose(in);
    }
    // If the file did not open, pages is still 0 and so is the result.
    return (double)pages * (double)getpagesize() / 1048576;
}

double memUsedPeak()
{
    char name[256];
    snprintf(name, sizeof(name), "/proc/%d/status", (int)getpid());
    long long peak_kb = 0;
    FILE*     in      = fopen(name, "rb");
    if (in != nullptr) {
        while (!feof(in) && fscanf(in, "VmPeak: %lld kB", &peak_kb) != 1) {
            int ch;
            // A failed match stops mid-line, so drop the rest to start the next try at a line
            // start.
            do ch = fgetc(in); while (ch != '\n' && ch != EOF);
        }
        fclose(in);
    }
    // Integer division drops the fraction: 2047 kB gives 1, and below 1024 kB gives 0, which
    // selects the fallback.
    double peak = (double)(peak_kb / 1024);
    return peak == 0 ? memUsed() : peak;
}

}
