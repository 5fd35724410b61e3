/* Loaded with LD_PRELOAD into a program that presents through SDL2: notes the
 * time after each SDL_GL_SwapWindow, so two programs are timed the same way
 * from outside. After SWAPCLOCK_SKIP swaps (default 120) it records
 * SWAPCLOCK_FRAMES intervals (default 600), writes them in microseconds, one
 * a line, to the file SWAPCLOCK_OUT, the processor time of all the program's
 * threads per frame over the same frames to SWAPCLOCK_OUT.cpu, and ends the
 * program.
 * With SWAPCLOCK_START (the launch time, nanoseconds of CLOCK_REALTIME) it
 * writes the milliseconds from the launch to the end of the first swap to
 * SWAPCLOCK_STARTUP_OUT; with SWAPCLOCK_FRAMES=0 it then ends the program. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

enum { kMaxFrames = 100000 };

static void (*realSwap)(void*);
static double stamps[kMaxFrames + 1];
static long seen, skip = -1, frames;

/* The launch-to-first-frame time, when asked for. */
static void noteStartup(void) {
    const char* start = getenv("SWAPCLOCK_START");
    const char* path = getenv("SWAPCLOCK_STARTUP_OUT");
    if (!start || !path) return;
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    const double ms = ((double)t.tv_sec * 1e9 + (double)t.tv_nsec - strtod(start, NULL)) / 1e6;
    FILE* out = fopen(path, "w");
    if (!out) return;
    fprintf(out, "%.1f\n", ms);
    fclose(out);
}

static long envLong(const char* name, long fallback, long max) {
    const char* s = getenv(name);
    char* end = NULL;
    long v = s ? strtol(s, &end, 10) : fallback;
    if (!s || *end != '\0' || v < 0) v = fallback;
    return v > max ? max : v;
}

static double cpuMicros(void) {
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (double)(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 + (double)(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

static double cpuStart;

static double nowMicros(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

void SDL_GL_SwapWindow(void* window) {
    if (!realSwap) {
        *(void**)(&realSwap) = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
        if (!realSwap) {
            fprintf(stderr, "swapclock: no SDL_GL_SwapWindow to wrap\n");
            _exit(3);
        }
        skip = envLong("SWAPCLOCK_SKIP", 120, 1000000);
        frames = envLong("SWAPCLOCK_FRAMES", 600, kMaxFrames);
    }
    realSwap(window);
    const double t = nowMicros();
    if (seen == 0) {
        noteStartup();
        if (frames == 0) _exit(0);
    }
    if (seen++ < skip) return;
    const long n = seen - skip - 1;  /* stamps taken so far */
    stamps[n] = t;
    if (n == 0) cpuStart = cpuMicros();
    if (n < frames) return;
    const double cpu = (cpuMicros() - cpuStart) / (double)frames;
    const char* path = getenv("SWAPCLOCK_OUT");
    FILE* out = path ? fopen(path, "w") : stdout;
    if (!out) _exit(4);
    for (long i = 1; i <= frames; ++i) fprintf(out, "%.1f\n", stamps[i] - stamps[i - 1]);
    fclose(out);
    if (path) {
        char cpuPath[4096];
        snprintf(cpuPath, sizeof cpuPath, "%s.cpu", path);
        FILE* c = strlen(path) + 5 < sizeof cpuPath ? fopen(cpuPath, "w") : NULL;
        if (c) {
            fprintf(c, "%.1f\n", cpu);
            fclose(c);
        }
    }
    _exit(0);
}
