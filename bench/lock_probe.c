// Preloaded into a door by bench/load.py: times every turn of an exclusive
// flock (the door folder's gorvant.lck, released by closing it) and counts
// what the door does while it holds it. At each release it appends one line
// to the file named by GORVANT_LOCK_LOG:
//   pid wait_us hold_us line_writes flushes released_at_monotonic_ns
// line_writes: writes to anything but a regular file (the caller's line, a
// pipe, a socket) while the lock was held; flushes: fsync and fdatasync.
// The door is single-threaded but for the flushes of a commit, which run
// side by side: those are counted atomically.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

static int askedFd = -1, lockedFd = -1;
static long long askedNs, gotNs;
static int lineWrites, flushes;

static long long nowNs(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static void *real(const char *name) { return dlsym(RTLD_NEXT, name); }

static void noteOutput(int fd) {
    if (lockedFd < 0) return;
    struct stat st;
    if (fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) ++lineWrites;
}

int flock(int fd, int op) {
    static int (*next)(int, int);
    if (!next) next = (int (*)(int, int))real("flock");
    if ((op & LOCK_EX) && fd != askedFd && fd != lockedFd) {
        askedFd = fd;
        askedNs = nowNs();
    }
    const int r = next(fd, op);
    if (r == 0 && (op & LOCK_EX) && lockedFd != fd) {
        lockedFd = fd;
        gotNs = nowNs();
        lineWrites = flushes = 0;
    }
    return r;
}

int close(int fd) {
    static int (*next)(int);
    if (!next) next = (int (*)(int))real("close");
    if (fd == askedFd && fd != lockedFd) askedFd = -1;
    if (fd == lockedFd) {
        const long long end = nowNs();
        const char *path = getenv("GORVANT_LOCK_LOG");
        if (path) {
            char line[160];
            const int n = snprintf(line, sizeof line, "%d %lld %lld %d %d %lld\n", (int)getpid(),
                                   (gotNs - askedNs) / 1000, (end - gotNs) / 1000, lineWrites, flushes, end);
            static int (*open_)(const char *, int, ...);
            if (!open_) open_ = (int (*)(const char *, int, ...))real("open");
            const int out = open_(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            if (out >= 0) {
                static ssize_t (*write_)(int, const void *, size_t);
                if (!write_) write_ = (ssize_t(*)(int, const void *, size_t))real("write");
                if (write_(out, line, (size_t)n) < 0) {
                }
                next(out);
            }
        }
        lockedFd = askedFd = -1;
    }
    return next(fd);
}

ssize_t write(int fd, const void *buf, size_t n) {
    static ssize_t (*next)(int, const void *, size_t);
    if (!next) next = (ssize_t(*)(int, const void *, size_t))real("write");
    noteOutput(fd);
    return next(fd, buf, n);
}

ssize_t writev(int fd, const struct iovec *iov, int count) {
    static ssize_t (*next)(int, const struct iovec *, int);
    if (!next) next = (ssize_t(*)(int, const struct iovec *, int))real("writev");
    noteOutput(fd);
    return next(fd, iov, count);
}

ssize_t send(int fd, const void *buf, size_t n, int flags) {
    static ssize_t (*next)(int, const void *, size_t, int);
    if (!next) next = (ssize_t(*)(int, const void *, size_t, int))real("send");
    noteOutput(fd);
    return next(fd, buf, n, flags);
}

int fsync(int fd) {
    static int (*next)(int);
    if (!next) next = (int (*)(int))real("fsync");
    if (lockedFd >= 0) __atomic_fetch_add(&flushes, 1, __ATOMIC_RELAXED);
    return next(fd);
}

int fdatasync(int fd) {
    static int (*next)(int);
    if (!next) next = (int (*)(int))real("fdatasync");
    if (lockedFd >= 0) __atomic_fetch_add(&flushes, 1, __ATOMIC_RELAXED);
    return next(fd);
}
