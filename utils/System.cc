#include "utils/System.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace Trevium {

double memUsed()
{
    char name[256];
    snprintf(name, sizeof(name), "/proc/%d/statm", (int)getpid());
    int   pages = 0;
    FILE* in    = fopen(name, "rb");
    if (in != nullptr) {
        if (fscanf(in, "%d", &pages) != 1) {
            printf("ERROR! Failed to parse memory statistics from \"/proc\".\n");
            exit(1);
        }
        fclose(in);
    }
    return (double)pages * (double)getpagesize() / 1048576;
}

double memUsedPeak()
{
    char name[256];
    snprintf(name, sizeof(name), "/proc/%d/status", (int)getpid());
    int   peak_kb = 0;
    FILE* in      = fopen(name, "rb");
    if (in != nullptr) {
        while (!feof(in) && fscanf(in, "VmPeak: %d kB", &peak_kb) != 1) {
            int ch;
            do ch = fgetc(in); while (ch != '\n' && ch != EOF);
        }
        fclose(in);
    }
    double peak = (double)(peak_kb / 1024);
    return peak == 0 ? memUsed() : peak;
}

}
