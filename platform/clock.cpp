// The wall clock and the simulated clock.
#include "platform/clock.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "platform/platform.h"

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as months 10 and 11 of the previous year, so a leap day is the
    // last day of its counted year. For 2000-02-28 the year becomes 1999 and doy is 337 + 27 =
    // 364.
    y -= m <= 2;
    // Integer division truncates toward zero, so negative years are shifted first to get the
    // floor: year -1 gives era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Each 400-year era holds 146097 days, and 719468 is the day count from 0000-03-01 to
    // 1970-01-01. For 1970-01-01 the year becomes 1969, so era 4, yoe 369, doy 306 and doe 135080,
    // which gives 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// tm_gmtoff (seconds east of UTC) is added before scaling, so gmtime on the result gives local
// calendar fields.
std::int64_t realLocalMs() {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    time_t secs = ts.tv_sec;
    struct tm local {};
    localtime_r(&secs, &local);
    return (static_cast<std::int64_t>(ts.tv_sec) + local.tm_gmtoff) * 1000 + ts.tv_nsec / 1000000;
}

// Milliseconds to wait for a deadline, bounded for poll().
int timeoutFor(std::int64_t untilMs, std::int64_t nowMs) {
    std::int64_t left = untilMs - nowMs;
    if (left <= 0) return 0;
    // The wait is capped at one hour so the value fits an int; callers loop and read the clock
    // again after each slice.
    if (left > 1000 * 60 * 60) left = 1000 * 60 * 60;
    return static_cast<int>(left);
}

struct tm calendarOf(std::int64_t localMs) {
    std::int64_t secs = localMs / 1000;
    // This rounds toward minus infinity for instants before 1970: -1 ms gives second -1 (23:59:59
    // of the day before), not second 0.
    if (localMs < 0 && localMs % 1000 != 0) --secs;
    time_t t = static_cast<time_t>(secs);
    struct tm out {};
    // gmtime_r is used, not localtime_r, because the offset is already included in the value.
    gmtime_r(&t, &out);
    return out;
}

}  // namespace

std::int64_t localEpochMs(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // No time-zone step is applied because the result is itself local epoch time. For example,
    // 1970-01-02 00:00:01 gives 1 day, which is 86400000 + 1000.
    return ((days * 24 + hour) * 60 + minute) * 60000 + static_cast<std::int64_t>(second) * 1000;
}

std::int64_t RealClock::nowMs() { return realLocalMs(); }

void RealClock::sleepUntilMs(std::int64_t untilMs) {
    // Sleeps in slices measured against the clock, so that a signal or a
    // change of the UTC offset never makes the wait much too long or short.
    for (;;) {
        // The time left is recomputed from the wall clock on each pass, so a change of the local
        // offset moves the deadline.
        const int ms = timeoutFor(untilMs, nowMs());
        if (ms <= 0) return;
        // The slice is split into seconds and nanoseconds: 1500 ms becomes {1, 500000000}.
        struct timespec req {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
        struct timespec rem {};
        // A signal ends the relative monotonic sleep early. The remainder is not reused, because
        // the next pass measures again; only a flagged hang-up stops the loop.
        if (clock_nanosleep(CLOCK_MONOTONIC, 0, &req, &rem) != 0 && hangupSignalled) return;
    }
}

bool RealClock::waitReadable(const std::vector<int>& fds, std::int64_t untilMs) {
    std::vector<struct pollfd> polls;
    for (int fd : fds)
        if (fd >= 0) polls.push_back({fd, POLLIN, 0});
    // The hang-up signal's wake-up pipe: a signal that arrives just before
    // poll() begins still ends the wait at once.
    const int wake = hangupWakeFd();
    // The wake pipe is pushed last, so polls.back() is always the pipe when it is present.
    if (wake >= 0) polls.push_back({wake, POLLIN, 0});
    for (;;) {
        if (hangupSignalled) return false;
        const int ms = timeoutFor(untilMs, nowMs());
        const int n = poll(polls.data(), polls.size(), ms);
        if (n > 0) {
            // n counts every ready descriptor, the pipe included.
            if (wake >= 0 && (polls.back().revents & POLLIN)) {
                char drain[64];
                while (read(wake, drain, sizeof drain) > 0) {
                }
                // When another descriptor is also ready (n > 1), the wait reports input even after
                // a hang-up. When only the pipe is ready, a flagged hang-up ends the wait with
                // false.
                if (hangupSignalled || n > 1) return n > 1;
                continue;  // a wake-up left over from a hang-up already handled
            }
            return true;
        }
        if (n == 0) {
            // Poll can time out before the deadline because of the one-hour cap or an offset
            // change, so the deadline is checked again.
            if (timeoutFor(untilMs, nowMs()) <= 0) return false;
            continue;
        }
        if (errno == EINTR) continue;
        // Descriptors that cannot be polled: wait out the deadline without
        // spinning.
        sleepUntilMs(untilMs);
        return false;
    }
}

SimClock::SimClock(int year, int month, int day, int hour, int minute, int second) {
    set(year, month, day, hour, minute, second);
}

void SimClock::set(int year, int month, int day, int hour, int minute, int second) {
    now_ = localEpochMs(year, month, day, hour, minute, second);
}

bool SimClock::runEventDueBy(std::int64_t untilMs) {
    // The multimap is ordered by time, and equal times keep their insertion order, so begin() is
    // always the next event due.
    if (events_.empty() || events_.begin()->first > untilMs) return false;
    auto first = events_.begin();
    // The event is moved out and erased before it runs, so it can queue further events with at()
    // without touching this entry.
    std::function<void()> event = std::move(first->second);
    // An overdue event runs at the current time; simulated time never goes backwards.
    if (first->first > now_) now_ = first->first;
    events_.erase(first);
    event();
    return true;
}

void SimClock::sleepUntilMs(std::int64_t untilMs) {
    // Events that an event queues are also run if they fall due by untilMs.
    while (runEventDueBy(untilMs)) {
    }
    if (untilMs > now_) now_ = untilMs;
}

bool SimClock::waitReadable(const std::vector<int>&, std::int64_t untilMs) {
    // The count grows on every call and never resets here, so a test that loops forever ends with
    // an exception.
    if (++waitCalls > maxWaitCalls) throw std::runtime_error("SimClock: too many waits");
    // The hook runs first; when it reports input, no event runs and time does not move.
    if (onWait && onWait(now_)) return true;
    // Even an event that queues nothing ends the wait with true, at the event's time.
    if (runEventDueBy(untilMs)) return true;
    if (untilMs > now_) now_ = untilMs;
    return false;
}

std::string clockTimeText() {
    // Without an installed clock, the wall clock is read directly.
    const std::int64_t ms = platform.clock ? platform.clock->nowMs() : realLocalMs();
    const struct tm t = calendarOf(ms);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

std::string clockDateText() {
    const std::int64_t ms = platform.clock ? platform.clock->nowMs() : realLocalMs();
    const struct tm t = calendarOf(ms);
    char buf[48];
    // tm_mon counts from 0 and tm_year from 1900.
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
    return buf;
}
