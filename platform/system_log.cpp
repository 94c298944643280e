// The system log and standard error as the last resort of the error report.
#include "platform/system_log.h"

#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>

namespace {
// While this is non-null, systemLog hands each line to it and syslog is never opened;
// setSystemLogSink with nullptr goes back to syslog.
SystemLogSink sink = nullptr;
// While true, tellStandardError stays silent whenever standard error is the same file as standard
// input or output.
bool stdioIsCallers = true;

// Two descriptors count as the same file when device and inode both match; if either cannot be
// examined they count as different.
bool sameFile(int a, int b) {
    struct stat x, y;
    if (fstat(a, &x) != 0 || fstat(b, &y) != 0) return false;
    return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}
}  // namespace

void systemLog(const std::string& line) {
    if (sink) {
        sink(line);
        return;
    }
    // The log is opened and closed around every line, so no descriptor stays open between reports.
    openlog("gorvant", LOG_PID, LOG_USER);
    syslog(LOG_ERR, "%s", line.c_str());
    closelog();
}

void setSystemLogSink(SystemLogSink newSink) {
    sink = newSink;
}

void setStandardIoIsCallersLine(bool callers) {
    stdioIsCallers = callers;
}

void tellStandardError(const std::string& line) {
    struct stat st;
    // A closed standard error, one that fstat cannot examine, means there is nowhere to write.
    if (fstat(STDERR_FILENO, &st) != 0) return;
    if (stdioIsCallers &&
        (sameFile(STDERR_FILENO, STDIN_FILENO) || sameFile(STDERR_FILENO, STDOUT_FILENO)))
        return;
    const std::string text = "gorvant: " + line + "\n";
    std::size_t done = 0;
    // Short writes are continued from where they stopped; an interrupted write is tried again,
    // while any other failure or a zero-byte write drops the rest of the line.
    while (done < text.size()) {
        const ssize_t w = write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}
