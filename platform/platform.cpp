// The machine behind the door and the hang-up signals.
#include "platform/platform.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

Platform platform;
volatile std::sig_atomic_t hangupSignalled = 0;

namespace {
// A pipe that the hang-up handler writes one byte into, so that a wait that
// began just before the signal still wakes at once (the wait polls its read
// end beside the line and the keyboard).
int wakePipe[2] = {-1, -1};

extern "C" void onHangupSignal(int) {
    hangupSignalled = 1;
    if (wakePipe[1] >= 0) {
        const int saved = errno;
        const char byte = 1;
        [[maybe_unused]] ssize_t n = write(wakePipe[1], &byte, 1);
        errno = saved;
    }
}
}  // namespace

int hangupWakeFd() { return wakePipe[0]; }

void installHangupHandlers() {
    if (wakePipe[0] < 0 && pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) wakePipe[0] = wakePipe[1] = -1;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onHangupSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocked wait returns with EINTR
    sigaction(SIGHUP, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);  // an interrupt ends the door as a termination does
    sigaction(SIGPIPE, &sa, nullptr);
}

void refreshLocalView() {
    if (platform.console) platform.console->show(platform.screen);
}

void waitForActivity(std::int64_t untilMs) {
    refreshLocalView();
    if (platform.line && platform.line->byteWaiting()) return;
    if (platform.console && platform.console->keyWaiting()) return;
    if (platform.console && platform.console->maxWaitMs() >= 0 && platform.clock) {
        const std::int64_t limit = platform.clock->nowMs() + platform.console->maxWaitMs();
        if (limit < untilMs) untilMs = limit;
    }
    if (platform.line && platform.line->wakeByMs() >= 0 && platform.line->wakeByMs() < untilMs)
        untilMs = platform.line->wakeByMs();
    std::vector<int> fds;
    if (platform.line) {
        fds.push_back(platform.line->waitFd());
        fds.push_back(platform.line->outputWaitFd());
    }
    if (platform.console) platform.console->addWaitFds(fds);
    if (!platform.clock) return;
    platform.clock->waitReadable(fds, untilMs);
}

void closeLocalView() {
    refreshLocalView();
    platform.console = nullptr;
    platform.ownedConsole.reset();
}

void installTestPlatform(Clock* clock, CallerLine* line, LocalConsole* console) {
    platform.ownedLine.reset();
    platform.ownedConsole.reset();
    platform.ownedClock.reset();
    platform.clock = clock;
    platform.line = line;
    platform.console = console;
    platform.screen = ScreenModel();
}
