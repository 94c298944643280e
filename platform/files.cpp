// Files: case-insensitive names, DOS paths, atomic replacement, lock files.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "core/text.h"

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

// The code of an open that failed: a FIFO opened for writing without a
// reader, a device without its hardware and a folder are no file to use.
int openFailureCode(int err, const std::string& path) {
    return err == ENXIO || err == ENODEV || err == EISDIR ? kAccessError : codeFromErrno(err, path);
}

// An opened descriptor kept only when it is a regular file, then made
// blocking again; otherwise closed, with `code` set.
int keepRegular(int fd, int& code) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        code = kAccessError;
        return -1;
    }
    const int fl = fcntl(fd, F_GETFL);
    if (fl >= 0 && (fl & O_NONBLOCK) != 0) (void)fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

// A folder as a message shows it: absolute.
std::string shownFolder(const std::string& dir) {
    char here[4096];
    if (dir.empty() || dir[0] == '/' || !getcwd(here, sizeof here)) return dir;
    return dir == "." ? std::string(here) : std::string(here) + "/" + dir;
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

namespace {
int linkTarget(const std::string& path, std::string& target, const char* done);
}  // namespace

int openOutside(const std::string& path, int flags, int& code) {
    code = 0;
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        code = openFailureCode(errno, path);
        return -1;
    }
    return keepRegular(fd, code);
}

int openRegular(const std::string& path, int flags, int& code) {
    code = 0;
    std::string target;
    code = linkTarget(path, target, (flags & O_ACCMODE) == O_RDONLY ? "read" : "written");
    if (code != 0) return -1;
    // The way checked, the file itself is opened through no further link.
    const int fd = ::open(target.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        code = openFailureCode(errno, path);
        return -1;
    }
    return keepRegular(fd, code);
}

namespace {
int readWhole(int fd, std::string& out);
}  // namespace

int readAll(const std::string& name, std::string& out) {
    out.clear();
    int code = 0;
    const int fd = openRegular(resolve(name), O_RDONLY, code);
    return fd < 0 ? code : readWhole(fd, out);
}

int readOutside(const std::string& name, std::string& out) {
    out.clear();
    int code = 0;
    const int fd = openOutside(resolve(name), O_RDONLY, code);
    return fd < 0 ? code : readWhole(fd, out);
}

namespace {
int readWhole(int fd, std::string& out) {
    int code = 0;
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
}  // namespace

namespace {
RefusalNotice refusalNotice = nullptr;
bool noticing = false;
std::set<std::string> noticed;

// Tells the notice why `path` was refused, once per path and process.
void noticeRefusal(const std::string& path, const std::string& text) {
    if (!refusalNotice || noticing || !noticed.insert(path).second) return;
    noticing = true;  // the notice may append to a file itself
    refusalNotice(text);
    noticing = false;
}

std::string userText(uid_t uid) {
    const struct passwd* pw = getpwuid(uid);
    return pw && pw->pw_name ? std::string(pw->pw_name) + " (uid " + std::to_string(uid) + ")"
                             : "uid " + std::to_string(uid);
}

// The mode of a file in a group-writable folder: the group may read and
// write it whatever the umask of the process that made it, and nobody else
// may write it.
mode_t sharedMode(mode_t mode) {
    return ((mode & 07777) | S_IRGRP | S_IWGRP) & ~static_cast<mode_t>(S_IWOTH);
}

// A file this process made gets the group of a group-writable folder and
// the group's right to read and write, so that nodes running as other users
// of the folder's group can use it. Only files this process created are
// changed.
void giveToFolder(int fd, const std::string& dir) {
    struct stat folder, own;
    if (stat(dir.c_str(), &folder) != 0 || (folder.st_mode & S_IWGRP) == 0 || fstat(fd, &own) != 0)
        return;
    if (own.st_gid != folder.st_gid) (void)fchown(fd, static_cast<uid_t>(-1), folder.st_gid);
    if ((own.st_mode & 07777) != sharedMode(own.st_mode)) (void)fchmod(fd, sharedMode(own.st_mode));
}

// Opens one of the door's own files (its logs, its lock) for writing,
// creating it when absent, and never through a symbolic link: anyone of the
// folder's group could plant one. Only a regular file is taken, and only a
// file made here gets the folder's group and group write. When the file
// exists but cannot be opened with `flags` for want of permission,
// `fallbackFlags` are tried (kNoFallback: none). Returns the descriptor, or -1 with
// `code` set.
constexpr int kNoFallback = -1;  // O_RDONLY is 0: "none" needs a value of its own

int openOwnFile(const std::string& path, int flags, int fallbackFlags, int& code) {
    code = 0;
    const int common = O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    int fd = -1;
    bool created = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // There already: opened as it is, without waiting on a FIFO.
        fd = ::open(path.c_str(), flags | common | O_NONBLOCK);
        if (fd < 0 && errno == EACCES && fallbackFlags != kNoFallback)
            fd = ::open(path.c_str(), fallbackFlags | common | O_NONBLOCK);
        if (fd >= 0 || errno != ENOENT) break;
        fd = ::open(path.c_str(), flags | common | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            created = true;
            break;
        }
        if (errno != EEXIST) break;  // EEXIST: made meanwhile, opened again
    }
    if (fd < 0) {
        const int err = errno;
        struct stat st;
        if (err == ELOOP && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            noticeRefusal(path, "refused " + path +
                                    ": it is a symbolic link, and the door's logs and lock are "
                                    "never opened through one");
            code = kPermission;
        } else {
            code = openFailureCode(err, path);
        }
        return -1;
    }
    if (keepRegular(fd, code) < 0) return -1;
    if (created) {
        std::string dir, base;
        splitPath(path, dir, base);
        giveToFolder(fd, dir);
    }
    return fd;
}
}  // namespace

void setRefusalNotice(RefusalNotice notice) {
    refusalNotice = notice;
    noticed.clear();
}

int append(const std::string& name, const std::string& bytes) {
    const std::string path = resolve(name);
    int code = 0;
    const int fd = openOwnFile(path, O_WRONLY | O_APPEND, kNoFallback, code);
    if (fd < 0) return code;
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

// Whether the link `path` (its lstat in `link`) may be followed: its owner
// is this program's user or the owner of the folder that holds it, as the
// kernel's protected_symlinks rule has it. Anyone else of a shared folder's
// group could otherwise point the door at any file its user may write.
bool mayFollow(const std::string& path, const struct stat& link, const char* done,
               std::string& why) {
    const uid_t me = geteuid();
    if (link.st_uid == me) return true;
    std::string dir, base;
    splitPath(path, dir, base);
    if (me == 0) {
        // Root follows no link it did not make, whoever owns the folder.
        why = "refused " + path + ": it is a symbolic link of " + userText(link.st_uid) +
              ", and root follows only its own links; nothing was " + done + " through it";
        return false;
    }
    struct stat folder;
    const bool known = stat(dir.c_str(), &folder) == 0;
    if (known && folder.st_uid == link.st_uid) return true;
    why = "refused " + path + ": it is a symbolic link of " + userText(link.st_uid) +
          ", who is neither this program's user, " + userText(me) + ", nor the owner of " +
          shownFolder(dir) +
          (known ? ", " + userText(folder.st_uid) : "") + "; nothing was " + done + " through it";
    return false;
}

// The file a name stands for when it is read or replaced: a symbolic link that may
// be followed is followed (relative links from the link's own directory) to
// the file it points to, which need not exist yet. Returns 0, or kPermission
// for a link that may not be followed (the notice is told why).
int linkTarget(const std::string& path, std::string& target, const char* done) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        std::string why;
        if (!mayFollow(target, st, done, why)) {
            noticeRefusal(target, why);
            return kPermission;
        }
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = readlink(target.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return 0;
        std::string link(buf.data(), static_cast<std::size_t>(n));
        if (link[0] != '/') {
            std::string dir, base;
            splitPath(target, dir, base);
            link = (dir == "/" ? "" : dir) + "/" + link;
        }
        target = link;
    }
    return 0;
}

// The data of every descriptor on disk, the flushes running side by side so
// that the file system commits them together. Returns 0 or an errno value.
int flushTogether(const std::vector<int>& fds) {
    auto flushOne = [](int fd) {
        if (fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS) return errno;
        return 0;
    };
    if (fds.size() == 1) return flushOne(fds[0]);
    std::vector<int> results(fds.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t k = 1; k < fds.size(); ++k) {
        try {
            threads.emplace_back([&, k] { results[k] = flushOne(fds[k]); });
        } catch (const std::system_error&) {
            results[k] = flushOne(fds[k]);  // no thread to spare: flushed here instead
        }
    }
    results[0] = flushOne(fds[0]);
    for (std::thread& t : threads) t.join();
    for (int r : results)
        if (r != 0) return r;
    return 0;
}

bool allDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}
}  // namespace

int followableTarget(const std::string& path, std::string& target) {
    return linkTarget(path, target, "read");
}

int ReplaceGroup::stage(const std::string& name, const std::string& bytes) {
    std::string target;
    const int refused = linkTarget(resolve(name), target, "written");
    if (refused != 0) return refused;
    std::string dir, base;
    splitPath(target, dir, base);
    if (base.empty()) return kBadFileName;
    const std::string temp = (dir == "/" ? "" : dir) + "/." + base + ".tmp." + std::to_string(getpid());
    // A temporary file left by an earlier process of the same number goes first.
    ::unlink(temp.c_str());
    struct stat old;
    const bool hadOld = lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return codeFromErrno(errno, temp);
    // The new file keeps the old one's group and mode, and the group's right
    // to write when the directory grants it (nodes running as different users
    // of one group share the door folder).
    if (hadOld) {
        struct stat folder;
        const bool shared = stat(dir.c_str(), &folder) == 0 && (folder.st_mode & S_IWGRP) != 0;
        (void)fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        (void)fchmod(fd, shared ? sharedMode(old.st_mode) : old.st_mode & 07777);
    } else {
        giveToFolder(fd, dir);
    }
    const int err = writeAllFd(fd, bytes);
    if (err != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        return codeFromErrno(err);
    }
    staged_.push_back({temp, target, dir, fd});
    return 0;
}

int ReplaceGroup::commit(std::size_t durableFirst) {
    std::vector<int> fds;
    for (const Staged& s : staged_) fds.push_back(s.fd);
    int err = flushTogether(fds);
    for (Staged& s : staged_) {
        if (::close(s.fd) != 0 && err == 0 && errno != EINTR) err = errno;
        s.fd = -1;
    }
    if (err != 0) {
        discard();
        return codeFromErrno(err);
    }
    std::set<std::string> dirs;
    for (std::size_t k = 0; k < staged_.size(); ++k) {
        Staged& s = staged_[k];
        if (::rename(s.temp.c_str(), s.target.c_str()) != 0) {
            err = errno;
            discard();
            return codeFromErrno(err);
        }
        s.temp.clear();
        dirs.insert(s.dir);
        if (k + 1 == durableFirst || k + 1 == staged_.size()) {
            if (k + 1 == staged_.size() && DirFlushBatch::active_) {
                DirFlushBatch::active_->pending_.insert(dirs.begin(), dirs.end());
            } else {
                for (const std::string& dir : dirs) flushDirectory(dir);
            }
            dirs.clear();
        }
    }
    staged_.clear();
    return 0;
}

void ReplaceGroup::discard() {
    for (Staged& s : staged_) {
        if (s.fd >= 0) ::close(s.fd);
        if (!s.temp.empty()) ::unlink(s.temp.c_str());
    }
    staged_.clear();
}

ReplaceGroup::~ReplaceGroup() { discard(); }

int replaceAtomically(const std::string& name, const std::string& bytes) {
    ReplaceGroup group;
    const int code = group.stage(name, bytes);
    return code != 0 ? code : group.commit();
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

void removeStaleTemporaries(const std::string& directory) {
    const std::string dir = directory.empty() ? "." : directory;
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    const pid_t self = getpid();
    while (const struct dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        const std::size_t mark = name.rfind(".tmp.");
        if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark == 0) continue;
        const std::string pidText = name.substr(mark + 5);
        if (!allDigits(pidText) || pidText.size() > 9) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(pidText));
        if (pid <= 0 || pid == self) continue;
        // A process that still exists (even under another user) keeps its file.
        if (kill(pid, 0) == 0 || errno != ESRCH) continue;
        stale.push_back(name);
    }
    closedir(d);
    for (const std::string& name : stale) ::unlink((dir + "/" + name).c_str());
}

int openRealFolder(const std::string& path, bool make, bool ownedHere, int& code) {
    code = 0;
    std::string parent, base;
    splitPath(path, parent, base);
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path.c_str(), flags);
    if (fd < 0 && errno == ENOENT && make) {
        if (::mkdir(path.c_str(), 0777) == 0) {
            fd = ::open(path.c_str(), flags);
            if (fd >= 0) {
                giveToFolder(fd, parent);
                struct stat made;
                if (fstat(fd, &made) == 0 && (made.st_mode & S_IWGRP) != 0)
                    (void)fchmod(fd, (made.st_mode & 07777) | S_IRWXG);
            }
        } else if (errno == EEXIST) {
            fd = ::open(path.c_str(), flags);
        }
    }
    if (fd < 0) {
        const int err = errno;
        struct stat st;
        if ((err == ELOOP || err == ENOTDIR) && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            noticeRefusal(path, "refused " + path + ": it is a symbolic link, and the door moves "
                                                    "and removes files only in a real folder");
            code = kPermission;
        } else {
            code = err == ENOTDIR ? kAccessError : codeFromErrno(err, path);
        }
        return -1;
    }
    struct stat st, holder;
    if (ownedHere && fstat(fd, &st) == 0 && st.st_uid != geteuid() &&
        !(stat(parent.c_str(), &holder) == 0 && holder.st_uid == st.st_uid && st.st_uid != 0 &&
          geteuid() != 0)) {
        noticeRefusal(path, "refused " + path + ": the folder belongs to " + userText(st.st_uid) +
                                ", neither this program's user nor the owner of " +
                                shownFolder(parent));
        ::close(fd);
        code = kPermission;
        return -1;
    }
    return fd;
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

namespace {
extern "C" void onLockTick(int) {}

std::int64_t monotonicMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits for the lock on `fd`: returns 0 when it is held, kLockTimeout when
// the time ran out or a hang-up came first, or an errno-based code. The
// blocking flock is interrupted by the hang-up handlers (installed without
// SA_RESTART) and by a tick every 50 ms, which bounds the wait and catches a
// signal that came just before flock began; the process sleeps in between.
int waitForLock(int fd, int waitMs) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK && errno != EINTR) return codeFromErrno(errno);
    if (hangupSignalled || waitMs <= 0) return kLockTimeout;
    struct sigaction tick, oldTick;
    std::memset(&tick, 0, sizeof tick);
    tick.sa_handler = onLockTick;
    sigemptyset(&tick.sa_mask);
    tick.sa_flags = 0;  // no SA_RESTART: the tick ends a blocked flock
    sigaction(SIGALRM, &tick, &oldTick);
    timer_t timer;
    struct sigevent event;
    std::memset(&event, 0, sizeof event);
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    const bool ticking = timer_create(CLOCK_MONOTONIC, &event, &timer) == 0;
    if (ticking) {
        struct itimerspec every;
        every.it_interval = {0, 50 * 1000 * 1000};
        every.it_value = every.it_interval;
        timer_settime(timer, 0, &every, nullptr);
    }
    const std::int64_t deadline = monotonicMs() + waitMs;
    int result = kLockTimeout;
    while (!hangupSignalled && monotonicMs() < deadline) {
        // Without a timer the wait is a free-lock test every 50 ms.
        if (flock(fd, ticking ? LOCK_EX : LOCK_EX | LOCK_NB) == 0) {
            result = 0;
            break;
        }
        if (errno == EWOULDBLOCK) {
            poll(nullptr, 0, 50);
        } else if (errno != EINTR) {
            result = codeFromErrno(errno);
            break;
        }
    }
    if (ticking) timer_delete(timer);
    sigaction(SIGALRM, &oldTick, nullptr);
    return result;
}
}  // namespace

DirLock::DirLock(const std::string& directory, int waitMs) {
    std::string dir = posixPath(directory);
    if (dir.empty()) dir = ".";
    if (dir.back() != '/') dir += '/';
    const std::string path = resolve(dir + "gorvant.lck");
    // A lock file another node's user made without group write: a lock on a
    // descriptor open for reading serves as well.
    fd_ = openOwnFile(path, O_RDWR, O_RDONLY, error_);
    if (fd_ < 0) return;
    error_ = waitForLock(fd_, waitMs);
    if (error_ != 0) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    removeStaleTemporaries(dir.substr(0, dir.size() - 1).empty() ? "/" : dir.substr(0, dir.size() - 1));
}

DirLock::~DirLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the lock
}

}  // namespace files
