// The caller's lines: standard I/O on pipes, a serial device on a
// pseudo-terminal pair, and the hang-up signals.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/lines.h"
#include "platform/platform.h"

namespace {
// Owns both ends of a pipe; closing one end early sets it to -1, so the destructor never closes a
// descriptor twice.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(fd), 0); }
    ~Pipe() { closeRead(), closeWrite(); }
    void closeRead() { if (fd[0] >= 0) ::close(fd[0]); fd[0] = -1; }
    void closeWrite() { if (fd[1] >= 0) ::close(fd[1]); fd[1] = -1; }
};

// Gathers at least want bytes where the data comes, in reads of up to 256 bytes each; it stops
// after 2 seconds without data or at end of file, so a missing byte makes the comparison fail
// instead of hanging the test.
std::string readSome(int fd, std::size_t want) {
    std::string got;
    while (got.size() < want) {
        struct pollfd pf {fd, POLLIN, 0};
        if (poll(&pf, 1, 2000) <= 0) break;
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}
}  // namespace

TEST(PlatformLine, MemoryLine) {
    MemoryLine line;
    line.fossilAnswer = 1234;
    int status = 0;
    EXPECT_EQ(line.open(status), 0);
    EXPECT_EQ(status, 1234);
    EXPECT_EQ(line.readByte(), 0);
    line.type("AB");
    EXPECT_TRUE(line.byteWaiting());
    EXPECT_EQ(line.readByte(), 'A');
    line.send("x");
    line.send("yz");
    EXPECT_EQ(line.sends, 2);
    EXPECT_EQ(line.take(), "xyz");
    EXPECT_EQ(line.sent, "");
    EXPECT_FALSE(line.noCarrier());
    // Here 'B' is still queued, so the next check still sees a carrier; only reading that last
    // byte empties the queue and turns end of input into a hang-up.
    line.hangUpWhenEmpty = true;
    EXPECT_FALSE(line.noCarrier());
    line.readByte();
    EXPECT_TRUE(line.noCarrier());
}

TEST(PlatformLine, StdioLineOnPipes) {
    // The hang-up flag is shared by the whole process; clearing it keeps a signal from an earlier
    // test from reading as carrier loss here.
    hangupSignalled = 0;
    Pipe in, out;
    StdioLine line(in.fd[0], out.fd[1]);
    int status = 0;
    EXPECT_EQ(line.open(status), 0);
    EXPECT_EQ(status, 6484);
    EXPECT_EQ(line.waitFd(), in.fd[0]);
    EXPECT_FALSE(line.byteWaiting());
    EXPECT_EQ(line.readByte(), 0);
    ASSERT_EQ(::write(in.fd[1], "hi", 2), 2);
    EXPECT_TRUE(line.byteWaiting());
    EXPECT_EQ(line.readByte(), 'h');
    line.send("\x1b[2JHello");
    EXPECT_EQ(readSome(out.fd[0], 9), "\x1b[2JHello");
    EXPECT_FALSE(line.noCarrier());
    EXPECT_EQ(line.reset(), 0);
    // The caller's last byte is still read after the write end closed; then
    // the end of input is a hang-up.
    in.closeWrite();
    // Closing the caller's write end alone is no carrier loss while a byte is still unread; loss
    // is reported only once 'i' has been taken.
    EXPECT_FALSE(line.noCarrier());
    EXPECT_EQ(line.readByte(), 'i');
    EXPECT_TRUE(line.noCarrier());
    EXPECT_NE(line.reset(), 0);
    EXPECT_EQ(line.readByte(), 0);
    line.close();
}

// The test passes only if the child exits normally with 0: death by SIGPIPE fails the WIFEXITED
// check, and exit code 3 means noCarrier missed the vanished reader.
TEST(PlatformLine, StdioLineOutputGoneIsCarrierLossNotDeath) {
    // Default SIGPIPE disposition, in a child so a failure cannot take the
    // test program down with it.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        Pipe in, out;
        StdioLine line(in.fd[0], out.fd[1]);
        int status = 0;
        line.open(status);
        out.closeRead();
        line.send("bye");
        const bool lost = line.noCarrier();
        line.send("again");
        _exit(lost ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(PlatformLine, StdioLineOutputReaderGoneWhileIdleIsCarrierLoss) {
    // The caller's side closes only the door's output while the door waits
    // for a key: the wait wakes and the line reports the carrier lost,
    // without anything having been sent.
    Pipe in, out;
    StdioLine line(in.fd[0], out.fd[1]);
    int status = 0;
    line.open(status);
    EXPECT_FALSE(line.noCarrier());
    // The output side is offered for waits only while the line is open, its output is a pipe and
    // no loss has been seen yet.
    ASSERT_GE(line.outputWaitFd(), 0);
    out.closeRead();
    RealClock clock;
    const std::int64_t start = clock.nowMs();
    // Once the pipe's reader is closed, its write end polls with an error, so the wait should end
    // far sooner than the 5 second deadline; the next check allows at most one second.
    EXPECT_TRUE(clock.waitReadable({line.waitFd(), line.outputWaitFd()}, start + 5000));
    EXPECT_LT(clock.nowMs() - start, 1000);
    EXPECT_TRUE(line.noCarrier());
    line.close();
}

TEST(PlatformLine, StdioLineRefusesUnusableDescriptors) {
    Pipe p;
    int status = 99;
    // With 987 as an output that is not open, open still returns 0; the unusable line shows only
    // in the FOSSIL status.
    StdioLine closed(p.fd[0], 987);
    EXPECT_EQ(closed.open(status), 0);
    EXPECT_NE(status, 6484);
    StdioLine wrongWay(p.fd[1], p.fd[0]);  // input write-only, output read-only
    wrongWay.open(status);
    EXPECT_NE(status, 6484);
}

TEST(PlatformLine, SerialLineOnPseudoTerminal) {
    hangupSignalled = 0;
    // A pseudo-terminal pair stands in for a serial port: the master plays the caller and the
    // slave's path is opened as the device.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);
    SerialLine line(slave);
    int status = 0;
    ASSERT_EQ(line.open(status), 0);
    EXPECT_GE(line.waitFd(), 0);
    // Raw: bytes leave unchanged (no LF -> CR LF) and arrive as typed (CR kept).
    line.send("A\nB\r\x1b[m");
    EXPECT_EQ(readSome(master, 7), "A\nB\r\x1b[m");
    ASSERT_EQ(::write(master, "x\r", 2), 2);
    RealClock clock;
    EXPECT_TRUE(clock.waitReadable({line.waitFd()}, clock.nowMs() + 2000));
    EXPECT_EQ(line.readByte(), 'x');
    EXPECT_EQ(line.readByte(), '\r');
    EXPECT_FALSE(line.noCarrier());
    EXPECT_EQ(line.reset(), 0);
    ::close(master);
    EXPECT_TRUE(line.noCarrier());
    EXPECT_NE(line.reset(), 0);
    line.send("nobody");  // never blocks or dies
    line.close();

    SerialLine none("/nonexistent/ttyX");
    // 53 is the "no such file" code of the error report.
    EXPECT_EQ(none.open(status), 53);
}

TEST(PlatformLine, HangupSignalsSetTheFlagAndWakeAWait) {
    // Runs in a child because installing the hang-up handlers would change signal handling for the
    // rest of the test program.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        hangupSignalled = 0;
        installHangupHandlers();
        raise(SIGPIPE);
        raise(SIGTERM);
        // Exit code 4 marks that SIGPIPE or SIGTERM did not set the flag.
        if (!hangupSignalled) _exit(4);
        hangupSignalled = 0;
        // A wait for an idle pipe ends soon after SIGHUP arrives.
        Pipe p;
        // After one second SIGALRM raises SIGHUP; the wait has a 10 second deadline, so it must
        // end within 1.5 seconds and set the flag, or the child exits with 5.
        alarm(1);
        struct sigaction sa {};
        sa.sa_handler = [](int) { raise(SIGHUP); };
        sigaction(SIGALRM, &sa, nullptr);
        RealClock clock;
        const std::int64_t start = clock.nowMs();
        clock.waitReadable({p.fd[0]}, start + 10000);
        const std::int64_t took = clock.nowMs() - start;
        _exit(hangupSignalled && took < 1500 ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(PlatformLine, WaitForActivityReturnsAtOnceForWaitingInput) {
    // The simulated clock moves only when a wait runs to its deadline, so an unchanged time shows
    // the call came back at once for waiting input.
    SimClock clock(2026, 1, 1, 12, 0, 0);
    MemoryLine line;
    MemoryConsole console;
    installTestPlatform(&clock, &line, &console);
    const std::int64_t start = clock.nowMs();
    line.type("x");
    waitForActivity(start + 1000);
    EXPECT_EQ(clock.nowMs(), start);
    EXPECT_EQ(console.shows, 1);
    line.readByte();
    console.keys.push_back("a");
    waitForActivity(start + 1000);
    EXPECT_EQ(clock.nowMs(), start);
    console.keys.clear();
    // With no byte and no key waiting, the wait runs the simulated clock to its deadline, start +
    // 1000.
    waitForActivity(start + 1000);
    EXPECT_EQ(clock.nowMs(), start + 1000);
    // Removes the test objects from the platform before they go out of scope.
    installTestPlatform(nullptr, nullptr, nullptr);
}

TEST(PlatformLine, StdioLineOnATerminalIsRawUntilClosed) {
    hangupSignalled = 0;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    // The slave is the terminal on both descriptors; the starting mode is canonical, so the checks
    // can tell the line's raw mode from the old mode.
    const int slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    struct termios before {};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    ASSERT_TRUE(before.c_lflag & ICANON);
    {
        StdioLine line(slave, slave);
        int status = 0;
        ASSERT_EQ(line.open(status), 0);
        EXPECT_EQ(status, 6484);
        struct termios raw {};
        tcgetattr(slave, &raw);
        // Open switches the terminal to raw: no line editing, echo or signal keys, CR not turned
        // into LF on input and no output processing.
        EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_FALSE(raw.c_iflag & ICRNL);
        EXPECT_FALSE(raw.c_oflag & OPOST);
        ASSERT_EQ(::write(master, "\r", 1), 1);
        RealClock clock;
        clock.waitReadable({line.waitFd()}, clock.nowMs() + 2000);
        EXPECT_EQ(line.readByte(), '\r');
        line.send("a\n");
        EXPECT_EQ(readSome(master, 2), "a\n");
    }  // closed by its end of life
    // The line was destroyed when the block ended, so the terminal flags must be back to the
    // values read before it opened.
    struct termios after {};
    tcgetattr(slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    ::close(slave);
    ::close(master);
}
