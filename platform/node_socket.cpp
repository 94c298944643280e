// The node's Unix socket and the door's side of the monitor.
#include "platform/node_socket.h"

#include <fcntl.h>
#include <pwd.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/platform.h"

namespace nodesock {

namespace {

// Formats v as exactly 16 lowercase hex digits, zero-padded, for example 255 gives
// "00000000000000ff"; the 17th byte of the buffer holds the terminating NUL.
std::string hex64(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// One folder per door folder under the user's runtime folder: two
// installations of the door never share node sockets.
std::string folderKey(const std::string& doorFolder) {
    char real[PATH_MAX];
    // realpath resolves links, "." and "..", so two spellings of one door folder give one key;
    // when it fails (for example, the folder does not exist) the text as given is hashed instead.
    const std::string path = realpath(doorFolder.c_str(), real) ? std::string(real) : doorFolder;
    // A 64-bit xor-then-multiply hash over each byte of the path; unsigned overflow wraps, which
    // the hash relies on.
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : path) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return hex64(h);
}

// Examples: "/a/b" gives "/a", "/a" gives "/", and "a" (no slash) gives ".".
std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool fillAddress(const std::string& path, sockaddr_un& address, std::string& why) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its NUL, so a path exactly as long as sun_path is refused
    // too.
    if (path.size() >= sizeof address.sun_path) {
        why = "socket path too long for a Unix socket (" + std::to_string(path.size()) +
              " bytes, at most " + std::to_string(sizeof address.sun_path - 1) + "): " + path;
        return false;
    }
    // Copies size()+1 bytes so the terminating NUL is included; the memset above has already
    // zeroed the rest.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string errnoText(int err) {
    return std::strerror(err);
}

// The door's clock when it has one (simulated in tests), else the machine's.
std::int64_t nowMs() {
    // A door clock, when set, takes precedence, so tests that advance it also move hello
    // deadlines.
    if (platform.clock) return platform.clock->nowMs();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Converts to milliseconds; for example, 5 s and 250000000 ns give 5250.
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

std::vector<std::string> runFolders(const std::string& doorFolder,
                                    const std::string& xdgRuntimeDir) {
    std::vector<std::string> out;
    // The runtime-folder entry comes first and is present only when xdgRuntimeDir is non-empty;
    // the door folder's run/ is always the last entry.
    if (!xdgRuntimeDir.empty()) out.push_back(xdgRuntimeDir + "/gorvant/" + folderKey(doorFolder));
    out.push_back(doorFolder + "/run");
    return out;
}

std::string socketPath(const std::string& runFolder, int node) {
    return runFolder + "/node" + std::to_string(node) + ".sock";
}

int nodeOfSocketName(const std::string& name) {
    const std::string head = "node", tail = ".sock";
    // The name must be longer than "node" plus ".sock" (9 bytes), so "node.sock" with no digits
    // gives -1.
    if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
        return -1;
    }
    const std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    // At most 5 decimal digits keeps atoi well inside int; "node12.sock" gives 12, and
    // "node007.sock" gives 7.
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::atoi(digits.c_str());
}

namespace {
std::string userText(uid_t uid) {
    const passwd* pw = getpwuid(uid);
    // The user name is appended only when the password database has an entry for the uid.
    return "uid " + std::to_string(uid) + (pw && pw->pw_name ? " (" + std::string(pw->pw_name) + ")" : "");
}

bool trustedUser(uid_t uid, uid_t doorOwner) {
    // Accepts this process's effective uid, root (0) or the given doorOwner.
    return uid == geteuid() || uid == 0 || uid == doorOwner;
}

// Who is trusted, after the owner of what is refused.
constexpr const char* kTrusted = ", who is neither you, root nor the door folder's owner";

std::string modeText(mode_t mode) {
    char text[8];
    // Keeps the permission and special bits as four octal digits; for example, 01777 gives "1777".
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}
}  // namespace

std::string ownRuntimeFolder(const char* xdgRuntimeDir) {
    if (!xdgRuntimeDir || !*xdgRuntimeDir) return "";
    struct stat st {};
    // stat follows links; the target must be a directory owned by this process's effective uid,
    // otherwise "" means there is no usable runtime folder.
    if (stat(xdgRuntimeDir, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return "";
    return xdgRuntimeDir;
}

std::string checkRunFolder(const std::string& folder, bool& missing, uid_t doorOwner) {
    missing = false;
    struct stat st {};
    // lstat does not follow a symlink, so a link to a folder fails the S_ISDIR test below instead
    // of being followed.
    if (lstat(folder.c_str(), &st) != 0) {
        // A missing folder is not an error: the reason is empty and missing tells the caller to
        // try the next run folder.
        if (errno == ENOENT) {
            missing = true;
            return "";
        }
        return "the run folder " + folder + " cannot be looked into: " + errnoText(errno);
    }
    if (!S_ISDIR(st.st_mode)) return "the run folder " + folder + " is not a folder: not used";
    if (!trustedUser(st.st_uid, doorOwner))
        return "the run folder " + folder + " belongs to " + userText(st.st_uid) + kTrusted +
               ": not used";
    // 022 is group or other write: 0755 passes, while 0775, 0757 and 01777 are refused.
    if ((st.st_mode & 022) != 0)
        return "the run folder " + folder + " may be written by others (mode " +
               modeText(st.st_mode) + "): not used";
    return "";
}

std::string checkSocket(const std::string& path, uid_t doorOwner) {
    struct stat st {};
    // lstat, so a link placed at the socket's name is judged by its own owner.
    if (lstat(path.c_str(), &st) != 0) return path + " cannot be looked at: " + errnoText(errno);
    if (!trustedUser(st.st_uid, doorOwner))
        return "its socket belongs to " + userText(st.st_uid) + kTrusted;
    // Its mode says who may connect, which the node itself judges (the door
    // turns away a monitor of another user): it need not be closed here.
    return "";
}

// SO_PEERCRED reports the uid and pid of the process at the other end of the connected Unix
// socket.
std::string peerFault(int fd, uid_t doorOwner) {
    ucred cred{};
    socklen_t length = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return "the user of the process listening there could not be learned";
    if (!trustedUser(cred.uid, doorOwner)) {
        return "the process listening there (pid " + std::to_string(cred.pid) + ") runs as " +
               userText(cred.uid) + kTrusted;
    }
    return "";
}

std::string prepareRunFolder(const std::string& folder) {
    // The parent is created before the folder; EEXIST is accepted, so existing folders fall
    // through to the checks below. Only one level of parent is made, so "no/such/deep" fails when
    // "no/such" is missing.
    for (const std::string& dir : {parentOf(folder), folder}) {
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
            return "cannot create the run folder " + dir + ": " + errnoText(errno);
        }
    }
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0)
        return "cannot use the run folder " + folder + ": " + errnoText(errno);
    // Checked with lstat, so a symlink in place of the folder is refused.
    if (!S_ISDIR(st.st_mode)) return "the run folder " + folder + " is not a folder";
    if (st.st_uid != geteuid()) {
        return "the run folder " + folder + " belongs to uid " + std::to_string(st.st_uid) +
               ", not to the door's uid " + std::to_string(geteuid());
    }
    // Stricter than checkRunFolder: any group or other bit is refused, so 0755 yields "open to
    // others (mode 0755, 0700 needed)".
    if ((st.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return "the run folder " + folder + " is open to others (mode " + mode + ", 0700 needed)";
    }
    return "";
}

// Order of steps: build the address, lock the run folder, handle any existing file at the socket
// path, then bind, chmod and listen, all while the lock is held.
int listenOnNode(const std::string& folder, int node, std::string& why, std::string& note) {
    const std::string path = socketPath(folder, node);
    sockaddr_un address{};
    if (!fillAddress(path, address, why)) return -1;

    // The check for a socket left behind and the bind happen under the run
    // folder's lock, so two doors started on one node cannot both win.
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Nothing has been locked yet, so a plain return is enough here.
    if (dirFd < 0) {
        why = "cannot open the run folder " + folder + ": " + errnoText(errno);
        return -1;
    }
    // Retries only when interrupted by a signal.
    while (flock(dirFd, LOCK_EX) != 0 && errno == EINTR) {
    }
    // Every return after this point goes through finish, so the descriptor, and with it the flock,
    // is always released.
    auto finish = [&](int result) {
        close(dirFd);  // releases the lock
        return result;
    };

    struct stat st {};
    // An existing entry at the path must be a socket; it is probed to tell a live door from one
    // left by a dead door.
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            why = path + " is in the way and is not a socket";
            return finish(-1);
        }
        bool stale = false;
        std::string connectWhy;
        // A successful connect means a door listens there; ECONNREFUSED marks the socket stale;
        // any other error leaves it in place and fails.
        const int probe = connectTo(path, connectWhy, stale);
        if (probe >= 0) {
            close(probe);
            why = "node " + std::to_string(node) + " is running already (another door listens on " +
                  path + ")";
            return finish(-1);
        }
        if (!stale) {
            why = "cannot check " + path + ": " + connectWhy;
            return finish(-1);
        }
        // bind fails on an existing path, so the stale socket file must be removed before binding.
        unlink(path.c_str());
        note = "removed the socket of node " + std::to_string(node) +
               " left by a door that is no longer running";
    }

    // Non-blocking, so acceptPeers' accept loop ends with EAGAIN instead of waiting.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = "cannot make a socket: " + errnoText(errno);
        return finish(-1);
    }
    // With umask 077 the socket file is created without group or other bits; chmod below then sets
    // exactly 0600.
    const mode_t old = umask(077);
    const int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // errno is saved right after bind so that the calls that follow cannot replace it.
    const int bindErr = errno;
    umask(old);
    // Short-circuit order: when bind failed, nothing was created; when chmod or listen failed, the
    // created file is removed so no stale socket stays behind.
    if (bound != 0 || chmod(path.c_str(), 0600) != 0 || listen(fd, 8) != 0) {
        why = "cannot listen on " + path + ": " + errnoText(bound != 0 ? bindErr : errno);
        if (bound == 0) unlink(path.c_str());
        close(fd);
        return finish(-1);
    }
    return finish(fd);
}

// Blocking connect; stale is reset first so it is only true for this call's refusal.
int connectTo(const std::string& path, std::string& why, bool& stale) {
    stale = false;
    sockaddr_un address{};
    if (!fillAddress(path, address, why)) return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = errnoText(errno);
        return -1;
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const int err = errno;
        close(fd);
        // Only ECONNREFUSED counts as stale; ENOENT, EACCES and others are plain failures.
        stale = err == ECONNREFUSED;
        why = errnoText(err);
        return -1;
    }
    return fd;
}

// MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of SIGPIPE; a zero-byte send is
// also treated as failure so the loop cannot spin.
bool sendAll(int fd, const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace nodesock

// ---------------------------------------------------------------- the door's side

MonitorConsole::MonitorConsole(std::unique_ptr<LocalConsole> inner, int listenFd,
                               std::string socketPath, LogFn log, DescribeFn describe)
    : inner_(inner ? std::move(inner) : std::make_unique<NullConsole>()),
      listenFd_(listenFd),
      path_(std::move(socketPath)),
      log_(std::move(log)),
      describe_(std::move(describe)) {}

// The socket file is unlinked only while the listening descriptor is still held; acceptPeers has
// already unlinked it when it gave up listening.
MonitorConsole::~MonitorConsole() {
    for (auto& peer : peers_) close(peer->fd);
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(path_.c_str());
    }
}

int MonitorConsole::watchers() const {
    int n = 0;
    // Counts peers that said Watch and are not marked gone; query connections and silent ones do
    // not count.
    for (const auto& peer : peers_) n += peer->watcher && !peer->gone ? 1 : 0;
    return n;
}

// True when the inner console reports itself present or at least one watcher is attached.
bool MonitorConsole::present() const {
    return inner_->present() || watchers() > 0;
}

// The listening socket and every peer, including silent and gone ones not yet dropped, join the
// caller's wait.
void MonitorConsole::addWaitFds(std::vector<int>& fds) const {
    inner_->addWaitFds(fds);
    if (listenFd_ >= 0) fds.push_back(listenFd_);
    for (const auto& peer : peers_) fds.push_back(peer->fd);
}

// A zero-timeout poll over the listener and peers; POLLOUT is asked for only when a peer has
// output queued.
void MonitorConsole::service() {
    if (listenFd_ < 0 && peers_.empty()) return;
    std::vector<pollfd> fds;
    if (listenFd_ >= 0) fds.push_back({listenFd_, POLLIN, 0});
    for (const auto& peer : peers_) {
        fds.push_back(
            {peer->fd, static_cast<short>(POLLIN | (peer->out.empty() ? 0 : POLLOUT)), 0});
    }
    // Nothing ready or poll failed: hello deadlines are still enforced.
    if (poll(fds.data(), fds.size(), 0) <= 0) {
        dropSilent();
        return;
    }
    // k walks fds in the order they were built, listener first when present. Peers accepted in
    // this pass are appended to peers_ after the snapshot, and the k < fds.size() bound stops the
    // loop before them.
    std::size_t k = 0;
    if (listenFd_ >= 0 && fds[k++].revents != 0) acceptPeers();
    for (std::size_t i = 0; i < peers_.size() && k < fds.size(); ++i, ++k) {
        // POLLHUP and POLLERR also go to readPeer, whose recv then returns 0 or an error and marks
        // the peer gone.
        if (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) readPeer(*peers_[i]);
        if (!peers_[i]->gone && (fds[k].revents & POLLOUT)) flush(*peers_[i]);
    }
    dropSilent();
}

// Marks every peer that has not said hello by its deadline as gone, then closes all gone peers.
void MonitorConsole::dropSilent() {
    const std::int64_t now = nodesock::nowMs();
    for (auto& peer : peers_) {
        if (!peer->hello && !peer->gone && now >= peer->helloByMs) {
            log_("monitor peer said nothing within " + std::to_string(kHelloWaitMs / 1000) +
                 " s; disconnected");
            peer->gone = true;
        }
    }
    dropGone();
}

// A negative limit means no limit. With inner -1 and one silent peer 1200 ms from its deadline,
// the result is 1200; a deadline already passed gives 0.
int MonitorConsole::maxWaitMs() const {
    int limit = inner_->maxWaitMs();
    const std::int64_t now = nodesock::nowMs();
    for (const auto& peer : peers_) {
        if (peer->hello || peer->gone) continue;
        const std::int64_t left = std::max<std::int64_t>(0, peer->helloByMs - now);
        if (limit < 0 || left < limit) limit = static_cast<int>(left);
    }
    return limit;
}

// Accepts until the backlog is empty (EAGAIN), refusing each connection that fails a check without
// stopping the loop.
void MonitorConsole::acceptPeers() {
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
                return;
            // A listening socket that keeps failing would wake every wait:
            // the session goes on without monitors.
            log_("monitor socket failed (" + std::string(std::strerror(errno)) +
                 "); no more monitors");
            // listenFd_ = -1 removes the listener from service, addWaitFds and the destructor's
            // unlink.
            close(listenFd_);
            unlink(path_.c_str());
            listenFd_ = -1;
            return;
        }
        ucred cred{};
        socklen_t length = sizeof cred;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) {
            log_("monitor refused: its user could not be learned");
            close(fd);
            continue;
        }
        // Narrower than peerFault: only the door's effective uid and root may attach, not the door
        // folder's owner.
        if (cred.uid != geteuid() && cred.uid != 0) {
            log_("monitor refused: peer uid " + std::to_string(cred.uid) + " (pid " +
                 std::to_string(cred.pid) + ") is neither the door's uid " +
                 std::to_string(geteuid()) + " nor root");
            close(fd);
            continue;
        }
        // All open connections count against kMaxPeers, silent ones included; dropSilent frees
        // their places after kHelloWaitMs.
        if (peers_.size() >= kMaxPeers) {
            log_("monitor refused: " + std::to_string(kMaxPeers) + " connections are open already");
            close(fd);
            continue;
        }
        auto peer = std::make_unique<Peer>();
        peer->fd = fd;
        peer->uid = cred.uid;
        // The hello deadline that dropSilent enforces and maxWaitMs reports.
        peer->helloByMs = nodesock::nowMs() + kHelloWaitMs;
        peer->source = nextSource_++;
        peers_.push_back(std::move(peer));
        // Reads at once, so a peer that sent hello with its connect is handled in the same pass.
        readPeer(*peers_.back());  // its hello is usually there already
    }
}

// Drains the socket until EAGAIN, then decodes what has gathered in peer.in.
void MonitorConsole::readPeer(Peer& peer) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = recv(peer.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // recv returning 0 is an orderly close; any other error also ends the peer.
        if (n <= 0) {
            if (!peer.in.empty()) log_("monitor disconnected in the middle of a message");
            if (peer.watcher) log_("monitor detached");
            peer.gone = true;
            return;
        }
        peer.in.append(buffer, static_cast<std::size_t>(n));
        // Stops reading once the buffer exceeds four maximum payloads; the rest stays in the
        // socket for a later pass.
        if (peer.in.size() > 4 * monitor::kMaxPayload) break;
    }
    std::vector<monitor::Message> messages;
    // peer.in is handed over by reference; a false result is treated here as bytes that are no
    // monitor message.
    const bool ok = monitor::takeMessages(peer.in, messages);
    for (const auto& message : messages) {
        // Handling stops at the first message after the peer was marked gone.
        if (peer.gone) return;
        handle(peer, message);
    }
    if (!ok && !peer.gone) {
        log_("monitor peer sent something that is no monitor message; disconnected");
        peer.gone = true;
    }
}

// The first message fixes the peer's role: Watch makes it a watcher, Query gets one info reply,
// and anything else disconnects it.
void MonitorConsole::handle(Peer& peer, const monitor::Message& message) {
    auto garbage = [&] {
        log_("monitor peer sent something that is no monitor message; disconnected");
        peer.gone = true;
    };
    if (!peer.hello) {
        peer.hello = true;
        if (message.type == monitor::kWatch) {
            peer.watcher = true;
            log_("monitor attached (uid " + std::to_string(peer.uid) + ")");
        } else if (message.type == monitor::kQuery) {
            // With no describe function, the info payload is empty.
            queue(peer, monitor::encode(monitor::kInfo, describe_ ? describe_() : std::string()));
            // flush marks the peer gone once the reply is fully sent, and dropGone then closes it,
            // so the asker reads the reply followed by end of file.
            peer.closeWhenSent = true;
            flush(peer);
        } else {
            garbage();
        }
        return;
    }
    // After the hello, a query peer's messages are ignored.
    if (!peer.watcher) return;
    if (message.type == monitor::kKey && monitor::validKey(message.payload)) {
        // Keys beyond kMaxKeys are dropped without notice; each is stored with its peer's fd so
        // readKey can tell where it came from.
        if (keys_.size() < kMaxKeys) keys_.emplace_back(peer.fd, message.payload);
    } else if (message.type == monitor::kShellDone) {
        peer.shellDone = true;
    } else {
        garbage();
    }
}

// Only frame and update messages are limited; info and shell messages are always queued.
void MonitorConsole::queue(Peer& peer, const std::string& message) {
    const bool screen = message[0] == static_cast<char>(monitor::kFrame) ||
                        message[0] == static_cast<char>(monitor::kUpdate);
    if (screen && peer.queued + message.size() > kQueueLimit) {
        // Fallen behind: what waits is dropped (but for a message already
        // half sent) and the monitor is sent a whole screen next time.
        while (peer.out.size() > (peer.frontSent > 0 ? 1u : 0u)) {
            peer.queued -= peer.out.back().size();
            peer.out.pop_back();
        }
        peer.needFrame = true;
        if (!peer.warnedBehind) log_("monitor falls behind; it is sent whole screens");
        peer.warnedBehind = true;
        return;
    }
    peer.queued += message.size();
    peer.out.push_back(message);
}

// Sends as much as the socket takes without blocking; frontSent remembers a partial send of the
// front message.
void MonitorConsole::flush(Peer& peer) {
    while (!peer.out.empty()) {
        const std::string& front = peer.out.front();
        const ssize_t n = send(peer.fd, front.data() + peer.frontSent,
                               front.size() - peer.frontSent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) {
            if (peer.watcher) log_("monitor detached");
            peer.gone = true;
            return;
        }
        peer.frontSent += static_cast<std::size_t>(n);
        // A message leaves the queue, and queued shrinks, only when all its bytes are sent.
        if (peer.frontSent == front.size()) {
            peer.queued -= front.size();
            peer.out.pop_front();
            peer.frontSent = 0;
        }
    }
    // Reached only when the queue is empty, so a query reply is complete before the peer is
    // closed.
    if (peer.closeWhenSent) peer.gone = true;
}

// Closes and erases every peer marked gone, together with its pending keys.
void MonitorConsole::dropGone() {
    for (std::size_t i = 0; i < peers_.size();) {
        if (peers_[i]->gone) {
            const int fd = peers_[i]->fd;
            close(fd);
            for (auto it = keys_.begin(); it != keys_.end();)
                it = it->first == fd ? keys_.erase(it) : it + 1;
            // -2 differs from -1 (the inner console), so runShell finds no peer and starts no
            // local shell.
            if (lastKeyFrom_ == fd) lastKeyFrom_ = -2;  // gone: no shell goes there
            peers_.erase(peers_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

// The inner console is drawn first, then sockets are serviced so new monitors and hangups are seen
// before sending.
void MonitorConsole::show(const ScreenModel& screen) {
    inner_->show(screen);
    service();
    if (watchers() == 0) {
        // With no watchers nothing is encoded; clearing sentValid_ keeps the next update from
        // being computed against a stale picture.
        sentValid_ = false;
        return;
    }
    const monitor::Picture now = monitor::pictureOf(screen);
    const bool changed = !sentValid_ || !(now == sent_);
    std::string update;
    // One update, computed against the last sent picture, is shared by all watchers; none is made
    // when nothing changed.
    if (changed && sentValid_)
        update = monitor::encode(monitor::kUpdate, monitor::encodeUpdate(sent_, now));
    std::string frame;
    for (auto& peer : peers_) {
        if (!peer->watcher || peer->gone) continue;
        // needFrame starts true, so a new watcher's first screen message is always a frame; it is
        // encoded at most once per call.
        if (peer->needFrame) {
            if (frame.empty()) frame = monitor::encode(monitor::kFrame, monitor::encodeFrame(now));
            peer->needFrame = false;
            queue(*peer, frame);
        } else if (!update.empty()) {
            queue(*peer, update);
        }
        flush(*peer);
    }
    // sent_ advances even for peers that got nothing, because those are either up to date or
    // flagged needFrame.
    sent_ = now;
    sentValid_ = true;
    dropGone();
}

// Keys from the inner console take precedence and reset the source to the inner console (-1 and
// 0).
std::string MonitorConsole::readKey() {
    std::string key = inner_->readKey();
    if (!key.empty()) {
        lastKeyFrom_ = -1;
        lastKeySource_ = 0;
        return key;
    }
    // New monitors are taken in by show(), which every wait runs first; a
    // pass of the loop looks at the sockets only while monitors are attached.
    if (!peers_.empty()) service();
    if (keys_.empty()) return "";
    // The sending peer's fd and source number are recorded for runShell and lastKeySource.
    lastKeyFrom_ = keys_.front().first;
    for (const auto& peer : peers_)
        if (peer->fd == lastKeyFrom_) lastKeySource_ = peer->source;
    key = keys_.front().second;
    keys_.pop_front();
    return key;
}

// Source 0 is the inner console and is never gone; a number not found among peers means that peer
// was already dropped.
bool MonitorConsole::keySourceGone(unsigned long source) const {
    if (source == 0) return false;
    for (const auto& peer : peers_)
        if (peer->source == source) return peer->gone || !peer->watcher;
    return true;
}

// Sockets are serviced only while peers exist; new connections are picked up by show.
bool MonitorConsole::keyWaiting() {
    if (inner_->keyWaiting()) return true;
    if (!peers_.empty()) service();
    return !keys_.empty();
}

// Keys queued from monitors are discarded along with the inner console's.
void MonitorConsole::flushKeys() {
    inner_->flushKeys();
    if (!peers_.empty()) service();
    keys_.clear();
}

// The shell goes to whoever sent the last key: the inner console (-1) runs it locally, and a
// monitor is asked to run one in its own terminal.
int MonitorConsole::runShell(const std::function<int()>& localShell) {
    if (lastKeyFrom_ == -1) return LocalConsole::runShell(localShell);
    Peer* asked = nullptr;
    for (auto& peer : peers_) {
        if (peer->fd == lastKeyFrom_ && peer->watcher && !peer->gone) asked = peer.get();
    }
    // This also covers lastKeyFrom_ == -2, set when the sender was dropped.
    if (!asked) return 0;  // the monitor that asked has gone: no shell to wait for
    const int fd = asked->fd;
    // Reset before the request so an earlier ShellDone cannot end this wait.
    asked->shellDone = false;
    queue(*asked, monitor::encode(monitor::kShell, ""));
    flush(*asked);
    // The session waits until the shell in the monitor's terminal ends, the
    // monitor goes away, or the caller hangs up.
    for (;;) {
        bool waiting = false;
        for (auto& peer : peers_) {
            if (peer->fd == fd && !peer->gone && !peer->shellDone) waiting = true;
        }
        // Without a platform clock there is no way to wait, so the request is sent and the loop
        // ends at once.
        if (!waiting || hangupSignalled || !platform.clock) break;
        std::vector<int> fds;
        addWaitFds(fds);
        fds.push_back(hangupWakeFd());
        // Waits at most 1000 ms on the console's descriptors and the hangup descriptor, then
        // rechecks.
        platform.clock->waitReadable(fds, platform.clock->nowMs() + 1000);
        service();
    }
    // Keys typed while the shell ran are discarded rather than handed to the door.
    keys_.clear();
    return 0;
}
