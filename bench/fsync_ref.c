/* The reference for the end of a game: one "write a temporary file, fsync,
 * rename, fsync the directory" of N bytes in a directory, repeated R times.
 * Prints the median in microseconds.  Usage: fsync_ref DIR BYTES REPEATS */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int cmp(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const char* dir = argv[1];
    size_t n = (size_t)atol(argv[2]);
    int reps = atoi(argv[3]);
    char* bytes = malloc(n ? n : 1);
    memset(bytes, 'x', n);
    double* t = calloc((size_t)reps, sizeof *t);
    char tmp[4096], dst[4096];
    snprintf(tmp, sizeof tmp, "%s/ref.tmp", dir);
    snprintf(dst, sizeof dst, "%s/ref.dat", dir);
    for (int i = 0; i < reps; ++i) {
        struct timespec a, b;
        clock_gettime(CLOCK_MONOTONIC, &a);
        int fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || write(fd, bytes, n) != (ssize_t)n || fsync(fd) != 0 || close(fd) != 0) return 1;
        if (rename(tmp, dst) != 0) return 1;
        int d = open(dir, O_RDONLY | O_DIRECTORY);
        if (d < 0 || fsync(d) != 0) return 1;
        close(d);
        clock_gettime(CLOCK_MONOTONIC, &b);
        t[i] = (b.tv_sec - a.tv_sec) * 1e6 + (b.tv_nsec - a.tv_nsec) / 1e3;
    }
    qsort(t, (size_t)reps, sizeof *t, cmp);
    printf("%.1f\n", t[reps / 2]);
    unlink(dst);
    return 0;
}
