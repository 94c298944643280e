// The sysop's terminal console, run on a pseudo-terminal in a child process.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/console.h"
#include "platform/platform.h"

TEST(PlatformConsole, Cp437TableIsComplete) {
    std::set<char32_t> seen;
    // Byte 0 is left out; the 255 bytes from 1 to 255 must give distinct characters.
    for (int b = 1; b < 256; ++b) seen.insert(cp437ToUnicode(static_cast<unsigned char>(b)));
    EXPECT_EQ(seen.size(), 255u);  // no two bytes share a picture
    EXPECT_EQ(cp437ToUnicode('A'), U'A');
    EXPECT_EQ(cp437ToUnicode(0x01), U'\u263A');
    EXPECT_EQ(cp437ToUnicode(0xC9), U'\u2554');
    EXPECT_EQ(cp437ToUnicode(0xDB), U'\u2588');
}

TEST(PlatformConsole, NoConsoleWithoutATerminal) {
    // A child process is used so that its standard streams can be replaced without touching the
    // test process; its exit status carries the result.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        // With both streams on /dev/null, neither is a terminal, so the factory must return null.
        _exit(makeTerminalConsole() == nullptr ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(PlatformConsole, DrawsTheModelAndDecodesKeysOnATerminal) {
    // The master side plays the sysop's screen and keyboard, and the child runs the console on the
    // slave side.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slaveName = ptsname(master);
    struct winsize ws {};
    ws.ws_row = 30;
    ws.ws_col = 100;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int slave = ::open(slaveName.c_str(), O_RDWR);
        ioctl(slave, TIOCSWINSZ, &ws);
        dup2(slave, 0);
        dup2(slave, 1);
        // A fixed terminal type and a UTF-8 locale let the output be compared with UTF-8 text.
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        // The console's header requires this call before makeTerminalConsole().
        installHangupHandlers();
        auto console = makeTerminalConsole();
        if (!console) _exit(10);
        ScreenModel screen;
        screen.write("\x1b[1;33;44m\xc9\xcdHELLO\xbb");
        console->show(screen);
        // Keys: F1, Alt+X, Enter, then a lone ESC that comes out after its delay.
        RealClock clock;
        std::string got;
        const std::int64_t end = clock.nowMs() + 3000;
        while (clock.nowMs() < end && got.size() < 6) {
            std::int64_t until = clock.nowMs() + 200;
            // While the console holds an unfinished key, the wait lasts only as long as
            // maxWaitMs(), so that readKey() can release it on time.
            if (console->maxWaitMs() >= 0) until = clock.nowMs() + console->maxWaitMs();
            clock.waitReadable({console->waitFd()}, until);
            for (std::string k; !(k = console->readKey()).empty();) got += k;
        }
        // _exit runs no destructors, so the console is reset first to give the terminal back.
        console.reset();
        // The expected text is built with an explicit length because it contains NUL bytes. Exit
        // codes 10 and 11 tell the two failures apart from success.
        _exit(got == std::string("\0;\0-\r\x1b", 6) ? 0 : 11);
    }
    // Collect the picture, then type.
    std::string out;
    // This reads from the master until nothing arrives within ms milliseconds or the read ends.
    auto drain = [&](int ms) {
        for (;;) {
            struct pollfd pf {master, POLLIN, 0};
            if (poll(&pf, 1, ms) <= 0) break;
            char buf[4096];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<std::size_t>(n));
        }
    };
    drain(500);
    EXPECT_NE(out.find("\u2554\u2550HELLO\u2557"), std::string::npos);
    const std::string typed = "\x1bOP\x1bx\r\x1b";
    ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    int status = 0;
    // This drains for up to 50 rounds of 100 ms while the child runs, so the child's output keeps
    // being read while it works.
    for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i) drain(100);
    ::close(master);
    // A child still running at this point is killed, so the test cannot hang. Its status then
    // shows a signal, and the exit check fails.
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
