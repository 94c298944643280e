// The sysop's side of the machine: the view of the local screen model on a
// terminal and the local keyboard. Without a sysop terminal (the caller's line
// is standard I/O) there is no view and no keyboard.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/charset.h"
#include "platform/screen_model.h"

class LocalConsole {
public:
    virtual ~LocalConsole() = default;
    // True when a sysop terminal (and so a local keyboard) exists.
    virtual bool present() const = 0;
    // Shows the model (only what changed).
    virtual void show(const ScreenModel& screen) = 0;
    // The next decoded key text ("" when none is waiting). Never blocks.
    virtual std::string readKey() = 0;
    virtual void flushKeys() = 0;
    virtual int waitFd() const { return -1; }
    // True when a decoded key is ready for readKey().
    virtual bool keyWaiting() { return false; }
    // The longest a wait may last before readKey() has something to do even
    // without new input (a held ESC that is due); -1 when there is no limit.
    virtual int maxWaitMs() const { return -1; }
    virtual void bell() {}
    // Hands the terminal to another program (the sysop shell) and back.
    virtual void suspend() {}
    virtual void resume() {}
};

// No sysop terminal: nothing shown, no keys.
class NullConsole : public LocalConsole {
public:
    bool present() const override { return false; }
    void show(const ScreenModel&) override {}
    std::string readKey() override { return ""; }
    void flushKeys() override {}
};

// The sysop's terminal on standard input/output, when both are terminals;
// null otherwise.
// Call installHangupHandlers() first: the terminal library would otherwise
// take SIGTERM for itself.
std::unique_ptr<LocalConsole> makeTerminalConsole();

// The Unicode character of a CP437 byte: cp437ToUnicode in platform/charset.h.

// A sysop terminal for tests: keys are queued, bells counted.
class MemoryConsole : public LocalConsole {
public:
    bool present() const override { return true; }
    void show(const ScreenModel&) override { ++shows; }
    std::string readKey() override;
    void flushKeys() override { keys.clear(); }
    bool keyWaiting() override { return !keys.empty(); }
    void bell() override { ++bells; }
    void suspend() override { ++suspends; }
    void resume() override { ++resumes; }

    std::deque<std::string> keys;
    int shows = 0, bells = 0, suspends = 0, resumes = 0;
};
