/* What the disk alone asks of a commit like the end of a game's, without the
 * door: one file replaced safely (write, fdatasync, rename, flush the
 * directory) against seven small files replaced together, their data flushed
 * side by side (a thread each), one after another, or started with
 * sync_file_range and then flushed one after another, then renamed with one
 * directory flush. Prints medians in milliseconds.
 *   cc -O2 -o bench/build/flush_floor bench/flush_floor.c -lpthread
 *   bench/build/flush_floor DIR [ROUNDS] */
#define _GNU_SOURCE
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kFiles = 7, kBytes = 800, kMaxRounds = 201 };
static int fds[kFiles];
static const char* dir;

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void* flushOne(void* fd) {
    fdatasync(*(int*)fd);
    return NULL;
}

static void stage(int n) {
    char bytes[kBytes];
    memset(bytes, 'x', sizeof bytes);
    for (int k = 0; k < n; k++) {
        char path[4096];
        snprintf(path, sizeof path, "%s/.floor%d.tmp", dir, k);
        unlink(path);
        fds[k] = open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fds[k] < 0 || write(fds[k], bytes, sizeof bytes) != (ssize_t)sizeof bytes) {
            perror(path);
            exit(1);
        }
    }
}

static void renameAll(int n) {
    for (int k = 0; k < n; k++) {
        char from[4096], to[4096];
        close(fds[k]);
        snprintf(from, sizeof from, "%s/.floor%d.tmp", dir, k);
        snprintf(to, sizeof to, "%s/floor%d", dir, k);
        rename(from, to);
    }
    int d = open(dir, O_RDONLY | O_DIRECTORY);
    fsync(d);
    close(d);
}

static int cmp(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    dir = argv[1];
    int rounds = argc > 2 ? atoi(argv[2]) : 31;
    if (rounds < 1 || rounds > kMaxRounds) return 2;
    static double one[kMaxRounds], threads[kMaxRounds], serial[kMaxRounds], started[kMaxRounds];
    for (int r = 0; r < rounds; r++) {
        double t = nowMs();
        stage(1);
        fdatasync(fds[0]);
        renameAll(1);
        one[r] = nowMs() - t;

        t = nowMs();
        stage(kFiles);
        pthread_t th[kFiles];
        for (int k = 0; k < kFiles; k++) pthread_create(&th[k], NULL, flushOne, &fds[k]);
        for (int k = 0; k < kFiles; k++) pthread_join(th[k], NULL);
        renameAll(kFiles);
        threads[r] = nowMs() - t;

        t = nowMs();
        stage(kFiles);
        for (int k = 0; k < kFiles; k++) fdatasync(fds[k]);
        renameAll(kFiles);
        serial[r] = nowMs() - t;

        t = nowMs();
        stage(kFiles);
        for (int k = 0; k < kFiles; k++) sync_file_range(fds[k], 0, 0, SYNC_FILE_RANGE_WRITE);
        for (int k = 0; k < kFiles; k++) fdatasync(fds[k]);
        renameAll(kFiles);
        started[r] = nowMs() - t;
    }
    qsort(one, rounds, sizeof one[0], cmp);
    qsort(threads, rounds, sizeof threads[0], cmp);
    qsort(serial, rounds, sizeof serial[0], cmp);
    qsort(started, rounds, sizeof started[0], cmp);
    printf("one file %.2f, seven side by side %.2f, one after another %.2f, "
           "started then flushed %.2f (ms, medians of %d)\n",
           one[rounds / 2], threads[rounds / 2], serial[rounds / 2], started[rounds / 2], rounds);
    for (int k = 0; k < kFiles; k++) {
        char path[4096];
        snprintf(path, sizeof path, "%s/floor%d", dir, k);
        unlink(path);
    }
    return 0;
}
