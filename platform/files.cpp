// Files: case-insensitive names, DOS paths, atomic replacement, lock files.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace files {

namespace {

bool equalsIgnoringAsciiCase(const char* a, const std::string& b) {
    std::size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return a[i] == '\0' && i == b.size();
}

bool present(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The directory part of a path ("." when there is none) and the last name.
void splitPath(const std::string& path, std::string& dir, std::string& base) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        dir = ".";
        base = path;
    } else {
        dir = slash == 0 ? "/" : path.substr(0, slash);
        base = path.substr(slash + 1);
    }
}

// An entry of `dir` equal to `name` ignoring ASCII case ("" when none). When
// several differ only in case, the first in name order is taken, so the
// choice does not depend on the directory's order.
std::string findIgnoringCase(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return "";
    std::string best;
    while (const struct dirent* e = readdir(d)) {
        if (equalsIgnoringAsciiCase(e->d_name, name) && (best.empty() || best > e->d_name)) best = e->d_name;
    }
    closedir(d);
    return best;
}

int writeAllFd(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else {
            return w < 0 ? errno : ENOSPC;
        }
    }
    return 0;
}

}  // namespace

int codeFromErrno(int err) {
    switch (err) {
        case ENOENT: return kFileNotFound;
        case ENOTDIR: return kPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS: return kPermission;
        case ENOSPC:
        case EDQUOT: return kDiskFull;
        case EIO: return kDeviceIo;
        case ENAMETOOLONG:
        case EINVAL: return kBadFileName;
        default: return kDeviceIo;
    }
}

int codeFromErrno(int err, const std::string& path) {
    if (err == ENOENT) {
        std::string dir, base;
        splitPath(path, dir, base);
        struct stat st;
        if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
    }
    return codeFromErrno(err);
}

std::string posixPath(const std::string& path) {
    std::string p = path;
    if (p.size() >= 2 && p[1] == ':' &&
        ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')))
        p.erase(0, 2);
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

std::string resolve(const std::string& name) {
    const std::string path = posixPath(name);
    if (path.empty() || present(path)) return path;
    // Walk the components, taking each from its directory ignoring case.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    std::string result = path[0] == '/' ? "/" : "";
    bool matching = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string next = part;
        if (matching && part != "." && part != ".." && !present(result + part)) {
            const std::string found = findIgnoringCase(result.empty() ? "." : result, part);
            if (found.empty())
                matching = false;  // the rest is taken as given
            else
                next = found;
        }
        result += next;
        if (i + 1 < parts.size() || path.back() == '/') result += '/';
    }
    return result;
}

int openRegular(const std::string& path, int flags, int& code) {
    code = 0;
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A FIFO opened for writing without a reader, a device without its
        // hardware.
        code = errno == ENXIO || errno == ENODEV || errno == EISDIR ? kAccessError
                                                                    : codeFromErrno(errno, path);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        code = kAccessError;
        ::close(fd);
        return -1;
    }
    const int fl = fcntl(fd, F_GETFL);
    if (fl >= 0) (void)fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

int readAll(const std::string& name, std::string& out) {
    out.clear();
    const std::string path = resolve(name);
    int code = 0;
    const int fd = openRegular(path, O_RDONLY, code);
    if (fd < 0) return code;
    char buf[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got > 0) {
            out.append(buf, static_cast<std::size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            code = codeFromErrno(errno);
            ::close(fd);
            out.clear();
            return code;
        }
    }
    ::close(fd);
    return 0;
}

int append(const std::string& name, const std::string& bytes) {
    const std::string path = resolve(name);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return codeFromErrno(errno, path);
    int err = writeAllFd(fd, bytes);
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    return err == 0 ? 0 : codeFromErrno(err);
}

namespace {
void flushDirectory(const std::string& dir) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);  // some file systems cannot flush a directory; the rename stands
        ::close(dfd);
    }
}
}  // namespace

int replaceAtomically(const std::string& name, const std::string& bytes) {
    const std::string target = resolve(name);
    std::string dir, base;
    splitPath(target, dir, base);
    if (base.empty()) return kBadFileName;
    const std::string temp = (dir == "/" ? "" : dir) + "/." + base + ".tmp." + std::to_string(getpid());
    // A temporary file left by an earlier process of the same number goes first.
    ::unlink(temp.c_str());
    struct stat old;
    const bool hadOld = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return codeFromErrno(errno, temp);
    if (hadOld) (void)fchmod(fd, old.st_mode & 07777);  // the new file keeps the old one's mode
    int err = writeAllFd(fd, bytes);
    if (err == 0 && fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS) err = errno;
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return codeFromErrno(err);
    }
    if (DirFlushBatch::active_) {
        DirFlushBatch::active_->pending_.insert(dir);
        return 0;
    }
    flushDirectory(dir);
    return 0;
}

DirFlushBatch* DirFlushBatch::active_ = nullptr;

DirFlushBatch::DirFlushBatch() {
    outer_ = active_;
    active_ = this;
}

DirFlushBatch::~DirFlushBatch() {
    active_ = outer_;
    if (outer_) {
        outer_->pending_.insert(pending_.begin(), pending_.end());
        return;
    }
    for (const std::string& dir : pending_) flushDirectory(dir);
}

bool exists(const std::string& name) {
    const std::string path = resolve(name);
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool isDirectory(const std::string& name) {
    struct stat st;
    return stat(resolve(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::int64_t> size(const std::string& name) {
    struct stat st;
    if (stat(resolve(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::int64_t>(st.st_size);
}

DirLock::DirLock(const std::string& directory) {
    std::string dir = posixPath(directory);
    if (dir.empty()) dir = ".";
    if (dir.back() != '/') dir += '/';
    const std::string path = resolve(dir + "gorvant.lck");
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        error_ = codeFromErrno(errno, path);
        return;
    }
    while (flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        error_ = codeFromErrno(errno);
        ::close(fd_);
        fd_ = -1;
        return;
    }
}

DirLock::~DirLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the lock
}

}  // namespace files
