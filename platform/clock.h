// The clock: every reading of the time and every wait of the door goes
// through one Clock, so that tests run whole sessions in simulated time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since 1970-01-01 00:00 in *local* time (the UTC offset is
    // already added), so that calendar fields can be taken with gmtime.
    virtual std::int64_t nowMs() = 0;
    // Sleep (not interruptible by input) until the given local time.
    virtual void sleepUntilMs(std::int64_t untilMs) = 0;
    // Wait until one of the descriptors is readable (or has hung up), or the
    // given local time has come, whichever is first. Returns true when a
    // descriptor is ready. Descriptors below 0 are ignored.
    virtual bool waitReadable(const std::vector<int>& fds, std::int64_t untilMs) = 0;
};

// The wall clock of the machine.
class RealClock : public Clock {
public:
    std::int64_t nowMs() override;
    void sleepUntilMs(std::int64_t untilMs) override;
    bool waitReadable(const std::vector<int>& fds, std::int64_t untilMs) override;
};

// Simulated time for tests: time passes only when the door waits.
class SimClock : public Clock {
public:
    // Starts at the given local date and time.
    SimClock(int year, int month, int day, int hour, int minute, int second);
    std::int64_t nowMs() override { return now_; }
    void sleepUntilMs(std::int64_t untilMs) override;
    bool waitReadable(const std::vector<int>& fds, std::int64_t untilMs) override;

    void set(int year, int month, int day, int hour, int minute, int second);
    void advanceMs(std::int64_t ms) { now_ += ms; }
    // Called whenever the door waits for input, with the current time. It may
    // queue input (a scripted caller or sysop); when it returns true the wait
    // ends at once without time passing, otherwise time moves to the deadline.
    std::function<bool(std::int64_t nowMs)> onWait;
    // Something that happens at a given time (a key typed, a hang-up): a
    // wait that reaches it ends there, at that time, with the event done; a
    // sleep that passes it does the event and sleeps on. Events at the same
    // time happen in the order they were given.
    void at(std::int64_t ms, std::function<void()> event) { events_.emplace(ms, std::move(event)); }
    // Safety valve for tests: waits after this many calls throw.
    std::int64_t waitCalls = 0;
    std::int64_t maxWaitCalls = 5'000'000;

private:
    // Does the first event due by the given time; false when there is none.
    bool runEventDueBy(std::int64_t untilMs);

    std::int64_t now_ = 0;
    std::multimap<std::int64_t, std::function<void()>> events_;
};

// Local epoch milliseconds for a calendar date and time.
std::int64_t localEpochMs(int year, int month, int day, int hour, int minute, int second);

// "hh:mm:ss" and "mm-dd-yyyy" of the active clock.
std::string clockTimeText();
std::string clockDateText();
