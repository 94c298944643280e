// The caller's lines: in memory (tests), standard I/O and a serial device.
#include "platform/line.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform/files.h"
#include "platform/lines.h"
#include "platform/platform.h"

// ---------------------------------------------------------------- memory line

int MemoryLine::open(int& fossilStatus) {
    // The status and result are whatever the test set; only a zero result marks the line opened.
    fossilStatus = fossilAnswer;
    if (openResult == 0) opened = true;
    return openResult;
}

bool MemoryLine::byteWaiting() { return !incoming.empty(); }

int MemoryLine::readByte() {
    // An empty queue reads as 0, as the real lines do when nothing is waiting.
    if (incoming.empty()) return 0;
    const int b = incoming.front();
    incoming.pop_front();
    return b;
}

// hangUpWhenEmpty lets a test end the call as soon as its scripted input has all been read.
bool MemoryLine::noCarrier() { return !carrier || (hangUpWhenEmpty && incoming.empty()); }

void MemoryLine::send(std::string_view bytes) {
    sent.append(bytes);
    // sends counts separate calls, so a test can tell one write from several.
    ++sends;
}

// Hands over everything sent so far and leaves the record empty.
std::string MemoryLine::take() {
    std::string out;
    out.swap(sent);
    return out;
}

// ------------------------------------------------------- terminal mode restore

namespace {

// Terminal modes changed by a line, restored at close and at exit. A fixed
// table: the exit path allocates nothing.
struct SavedMode {
    int fd = -1;
    struct termios mode {};
};
// Four slots: a fifth descriptor's mode is not remembered and so not restored.
SavedMode savedModes[4];
bool exitHookInstalled = false;

void restoreAtExit() { restoreLineTerminals(); }

void rememberMode(int fd, const struct termios& mode) {
    if (!exitHookInstalled) {
        // The exit hook is registered once, on the first mode saved.
        std::atexit(restoreAtExit);
        exitHookInstalled = true;
    }
    for (auto& s : savedModes) {
        if (s.fd == fd) return;  // the first (oldest) mode is the one to restore
    }
    // A free slot is one whose fd is negative; restoring a mode frees its slot again.
    for (auto& s : savedModes) {
        if (s.fd < 0) {
            s.fd = fd;
            s.mode = mode;
            return;
        }
    }
}

void restoreMode(int fd) {
    for (auto& s : savedModes) {
        if (s.fd == fd) {
            tcsetattr(s.fd, TCSANOW, &s.mode);
            s.fd = -1;
        }
    }
}

// No CR or LF translation, no XON/XOFF, no signals from keys, eight data bits and no parity; VMIN
// 1 with VTIME 0 makes a blocking read return after a single byte.
void makeRaw(struct termios& t) {
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8 | CREAD;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

// TIOCMGET succeeds only where the device has modem status lines; a pty or pipe fails it.
bool hasModemLines(int fd) {
    int bits = 0;
    return ioctl(fd, TIOCMGET, &bits) == 0;
}

bool carrierDetected(int fd) {
    int bits = 0;
    // A status that cannot be read counts as carrier present, so such a line is never dropped for
    // lack of one.
    if (ioctl(fd, TIOCMGET, &bits) != 0) return true;
    return (bits & TIOCM_CAR) != 0;
}

// Sixty seconds unless setLineOutputTimeoutMs gives a positive value.
int outputTimeoutMs = 60000;

// Writes all bytes; false when the other side is gone. The wait for room
// is one poll over the output, the input's hang-up and the hang-up signal's
// wake-up: a hang-up or termination signal ends it at once, and a line that
// takes nothing for the output time-out counts as gone. Each write is no
// larger than the room poll promised, so it never blocks; SIGPIPE is held
// back for the write, so a closed pipe never ends the process whatever its
// disposition.
bool writeAll(int fd, const char* p, std::size_t n, int inFd, bool socket) {
    sigset_t pipeSet, oldSet, pending;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    // SIGPIPE is blocked, and a signal already pending beforehand is noted so that only one raised
    // by this write is consumed afterwards.
    pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);
    sigemptyset(&pending);
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    bool ok = true, gotPipe = false;
    std::int64_t idleMs = 0;
    bool mayWrite = socket;  // a socket write never blocks (MSG_DONTWAIT)
    while (n > 0) {
        if (hangupSignalled) {
            ok = false;
            break;
        }
        if (!mayWrite) {
            // The input entry asks for no events yet still reports POLLHUP and POLLERR; when input
            // and output share a descriptor it is -1, which poll ignores.
            struct pollfd pf[3] = {{fd, POLLOUT, 0}, {hangupWakeFd(), POLLIN, 0}, {inFd != fd ? inFd : -1, 0, 0}};
            const int slice = 1000;
            const int r = poll(pf, 3, slice);
            if (r < 0 && errno != EINTR) {
                ok = false;
                break;
            }
            if (r <= 0) {
                // Idle time grows only by whole empty slices: sixty empty one-second polls reach
                // the default 60000 ms and end the write.
                if (r == 0 && (idleMs += slice) >= outputTimeoutMs) {
                    ok = false;
                    break;
                }
                continue;
            }
            // An error on the output, or a hang-up or error on a separate input, means the caller
            // is gone.
            if ((pf[0].revents & (POLLERR | POLLHUP | POLLNVAL)) || (pf[2].revents & (POLLHUP | POLLERR))) {
                ok = false;
                break;
            }
            if (!(pf[0].revents & POLLOUT)) continue;  // the signal's wake-up: checked above
        }
        ssize_t w;
        if (socket) {
            w = ::send(fd, p, n, MSG_DONTWAIT | MSG_NOSIGNAL);
        } else {
            // After POLLOUT a non-socket write goes in chunks of at most 256 bytes.
            w = ::write(fd, p, std::min<std::size_t>(n, 256));
        }
        if (w > 0) {
            p += w;
            n -= static_cast<std::size_t>(w);
            idleMs = 0;
            // A non-socket polls for room again after each write; a socket keeps sending until the
            // kernel refuses.
            mayWrite = socket;
            continue;
        }
        // Interrupted or full: back to polling for room, which a socket does too after EAGAIN.
        if (w < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            mayWrite = false;
            continue;
        }
        if (w < 0 && errno == EPIPE) gotPipe = true;
        ok = false;
        break;
    }
    // The SIGPIPE this write raised is taken with a zero wait before the old mask returns, so it
    // is never delivered afterwards.
    if (gotPipe && !wasPending) {
        struct timespec zero {0, 0};
        sigtimedwait(&pipeSet, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);
    return ok;
}

// Reads what is waiting (up to the room in the buffer) after poll() says so.
// Returns false when the line has ended (end of input, I/O error, hang-up).
bool readAvailable(int fd, unsigned char* buf, int& head, int& tail, int cap, int timeoutMs) {
    // An emptied buffer restarts at the front, so its whole room is free again.
    if (head == tail) head = tail = 0;
    // A full buffer reads nothing and still counts the line as alive.
    if (tail >= cap) return true;
    struct pollfd pf {fd, POLLIN, 0};
    int r;
    // poll is retried after a signal, unless the hang-up signal came.
    do {
        r = poll(&pf, 1, timeoutMs);
    } while (r < 0 && errno == EINTR && !hangupSignalled);
    // A time-out, or a poll cut short by the hang-up signal, reports no loss; callers check
    // hangupSignalled themselves.
    if (r <= 0) return true;
    if (pf.revents & POLLNVAL) return false;
    for (;;) {
        const ssize_t got = ::read(fd, buf + tail, static_cast<std::size_t>(cap - tail));
        if (got > 0) {
            tail += static_cast<int>(got);
            return true;
        }
        // A read of zero bytes is end of input: the other side closed.
        if (got == 0) return false;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
        return false;
    }
}

}  // namespace

// Restores every saved mode and frees its slot; also run at exit through the hook.
void restoreLineTerminals() {
    for (auto& s : savedModes) {
        if (s.fd >= 0) {
            tcsetattr(s.fd, TCSANOW, &s.mode);
            s.fd = -1;
        }
    }
}

// ---------------------------------------------------------------- stdio line

StdioLine::StdioLine(int inFd, int outFd) : in_(inFd), out_(outFd) {}

StdioLine::~StdioLine() { close(); }

int StdioLine::open(int& fossilStatus) {
    fossilStatus = 0;
    // A descriptor that cannot be queried, or whose access mode is wrong for its side, leaves the
    // line unopened with status 0.
    const int inFlags = fcntl(in_, F_GETFL);
    const int outFlags = fcntl(out_, F_GETFL);
    if (inFlags < 0 || outFlags < 0) return 0;
    const int inMode = inFlags & O_ACCMODE, outMode = outFlags & O_ACCMODE;
    if (inMode == O_WRONLY || outMode == O_RDONLY) return 0;
    opened_ = true;
    lost_ = false;
    head_ = tail_ = 0;
    // The input terminal's mode is saved before it is made raw, so the original is what close and
    // exit put back.
    if (isatty(in_)) {
        struct termios t {};
        if (tcgetattr(in_, &t) == 0) {
            oldTermios_ = t;
            rememberMode(in_, t);
            makeRaw(t);
            if (tcsetattr(in_, TCSANOW, &t) == 0) rawSet_ = true;
        }
        modemLines_ = hasModemLines(in_);
    }
    if (out_ != in_ && isatty(out_)) {
        // Output to another terminal leaves unchanged too (no LF -> CR LF).
        struct termios t {};
        if (tcgetattr(out_, &t) == 0) {
            rememberMode(out_, t);
            t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
            tcsetattr(out_, TCSANOW, &t);
        }
    }
    struct stat st {};
    outIsPipe_ = fstat(out_, &st) == 0 && S_ISFIFO(st.st_mode);
    // st is zeroed, so a failed fstat leaves both pipe and socket flags false.
    outIsSocket_ = S_ISSOCK(st.st_mode);
    fossilStatus = 6484;
    return 0;
}

void StdioLine::close() {
    // Closing twice restores nothing the second time.
    if (!opened_) return;
    opened_ = false;
    restoreMode(in_);
    if (out_ != in_) restoreMode(out_);
    rawSet_ = false;
}

void StdioLine::flushInput() {
    head_ = tail_ = 0;
    if (!opened_ || lost_) return;
    if (isatty(in_)) {
        tcflush(in_, TCIFLUSH);
        return;
    }
    // A pipe or socket: drop what is waiting now, at most a few buffers.
    for (int i = 0; i < 64; ++i) {
        head_ = tail_ = 0;
        if (!readAvailable(in_, buf_, head_, tail_, sizeof buf_, 0)) {
            lost_ = true;
            break;
        }
        // tail_ still 0 means the read found nothing waiting, so the input is drained.
        if (tail_ == 0) break;
    }
    head_ = tail_ = 0;
}

bool StdioLine::fill(int timeoutMs) {
    // Once lost or closed, only bytes already buffered remain to be read.
    if (!opened_ || lost_) return head_ != tail_;
    if (head_ == tail_ && !readAvailable(in_, buf_, head_, tail_, sizeof buf_, timeoutMs)) lost_ = true;
    return head_ != tail_;
}

bool StdioLine::byteWaiting() { return head_ != tail_ || fill(0); }

int StdioLine::readByte() {
    // Nothing waiting reads as 0.
    if (!byteWaiting()) return 0;
    return buf_[head_++];
}

// The reader of a pipe that carries the caller's output has gone: the line
// is dead even while its input side stays open.
bool StdioLine::outputGone() const {
    if (!outIsPipe_) return false;
    struct pollfd p {out_, POLLOUT, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
}

// The checks run in order: hang-up signal, a closed output pipe, then a non-blocking read that can
// find end of input, then the modem carrier; the read may also buffer input bytes for later.
bool StdioLine::noCarrier() {
    if (!opened_) return false;
    if (hangupSignalled) lost_ = true;
    if (!lost_ && outputGone()) lost_ = true;
    if (!lost_ && head_ == tail_) fill(0);
    if (!lost_ && modemLines_ && !carrierDetected(in_)) lost_ = true;
    return lost_;
}

void StdioLine::send(std::string_view bytes) {
    if (!opened_ || lost_ || bytes.empty()) return;
    if (!writeAll(out_, bytes.data(), bytes.size(), in_, outIsSocket_)) lost_ = true;
}

int StdioLine::reset() {
    if (!opened_) return 0;
    // A descriptor closed underneath the line is an I/O error even before any carrier check.
    if (fcntl(in_, F_GETFL) < 0 || fcntl(out_, F_GETFL) < 0) return files::kDeviceIo;
    noCarrier();
    return lost_ ? files::kDeviceIo : 0;
}

// --------------------------------------------------------------- socket line

void setLineOutputTimeoutMs(int ms) { outputTimeoutMs = ms > 0 ? ms : 60000; }

bool isOpenSocket(int fd) {
    struct stat st {};
    return fd >= 0 && fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

// isatty is checked first, so any terminal is reported as "pty".
const char* descriptorKind(int fd) {
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) return "none";
    if (isatty(fd)) return "pty";
    if (S_ISFIFO(st.st_mode)) return "pipe";
    if (S_ISSOCK(st.st_mode)) return "socket";
    return "file";
}

// The socket is made later, by open, which connects to this port on the loopback address.
std::unique_ptr<SocketLine> SocketLine::connecting(int port) {
    auto line = std::make_unique<SocketLine>(-1);
    line->port_ = port;
    return line;
}

int SocketLine::open(int& fossilStatus) {
    fossilStatus = 0;
    // Only a line that has a port and no descriptor yet connects; a line given a descriptor uses
    // it as it is.
    if (port_ > 0 && in_ < 0) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return files::codeFromErrno(errno);
        struct sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port_));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int r;
        do {
            r = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        } while (r != 0 && errno == EINTR && !hangupSignalled);
        if (r != 0) {
            // Every connect failure becomes the same device I/O code, whatever errno says.
            const int code = files::kDeviceIo;
            ::close(fd);
            return code;
        }
        in_ = out_ = fd;
        // ownFd_ makes close shut only sockets this line opened itself.
        ownFd_ = true;
    }
    if (!isOpenSocket(in_)) return files::kDeviceIo;
    // The sysop's shell and anything else the door starts must not hold the
    // caller's connection open.
    fcntl(in_, F_SETFD, fcntl(in_, F_GETFD) | FD_CLOEXEC);
    const int one = 1;
    setsockopt(in_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // fails harmlessly on AF_UNIX
    // Input and output share the socket, so StdioLine::open sees a socket and writes go through
    // send with MSG_DONTWAIT.
    return StdioLine::open(fossilStatus);
}

void SocketLine::close() {
    StdioLine::close();
    if (ownFd_ && in_ >= 0) {
        ::close(in_);
        in_ = out_ = -1;
        ownFd_ = false;
    }
}

// --------------------------------------------------------------- serial line

SerialLine::SerialLine(std::string devicePath) : path_(std::move(devicePath)) {}

SerialLine::~SerialLine() { close(); }

int SerialLine::open(int& fossilStatus) {
    fossilStatus = 0;
    // Reopening closes the old descriptor first, restoring its saved mode.
    if (fd_ >= 0) close();
    const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return files::codeFromErrno(errno);
    struct termios t {};
    if (tcgetattr(fd, &t) != 0) {
        ::close(fd);
        return files::kDeviceIo;
    }
    oldTermios_ = t;
    haveOld_ = true;
    makeRaw(t);
    // Hardware and XON/XOFF flow control both on, and CLOCAL cleared so the device follows the
    // modem's carrier line.
    t.c_cflag |= CRTSCTS;
    t.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
    t.c_iflag |= IXON | IXOFF;
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        const int code = files::codeFromErrno(errno);
        ::close(fd);
        haveOld_ = false;
        return code;
    }
    fd_ = fd;
    lost_ = false;
    head_ = tail_ = 0;
    modemLines_ = hasModemLines(fd);
    fossilStatus = 6484;
    return 0;
}

void SerialLine::close() {
    if (fd_ < 0) return;
    // The mode saved at open is put back before the descriptor closes.
    if (haveOld_) tcsetattr(fd_, TCSANOW, &oldTermios_);
    haveOld_ = false;
    ::close(fd_);
    fd_ = -1;
}

void SerialLine::flushInput() {
    head_ = tail_ = 0;
    if (fd_ >= 0) tcflush(fd_, TCIFLUSH);
}

bool SerialLine::fill(int timeoutMs) {
    // Once lost or closed, only bytes already buffered remain to be read.
    if (fd_ < 0 || lost_) return head_ != tail_;
    if (head_ == tail_ && !readAvailable(fd_, buf_, head_, tail_, sizeof buf_, timeoutMs)) lost_ = true;
    return head_ != tail_;
}

bool SerialLine::byteWaiting() { return head_ != tail_ || fill(0); }

int SerialLine::readByte() {
    if (!byteWaiting()) return 0;
    return buf_[head_++];
}

// Unlike the stdio line, carrier is checked before the non-blocking read that can find end of
// input.
bool SerialLine::noCarrier() {
    if (fd_ < 0) return false;
    if (hangupSignalled) lost_ = true;
    if (!lost_ && modemLines_ && !carrierDetected(fd_)) lost_ = true;
    if (!lost_ && head_ == tail_) fill(0);
    return lost_;
}

void SerialLine::send(std::string_view bytes) {
    if (fd_ < 0 || lost_ || bytes.empty()) return;
    // Input and output are the same descriptor, so writeAll polls no separate input.
    if (!writeAll(fd_, bytes.data(), bytes.size(), fd_, false)) lost_ = true;
}

int SerialLine::reset() {
    // A closed line reports success; a descriptor gone bad underneath it is an I/O error.
    if (fd_ < 0) return 0;
    if (fcntl(fd_, F_GETFL) < 0) return files::kDeviceIo;
    noCarrier();
    return lost_ ? files::kDeviceIo : 0;
}
