// The sysop's side of the machine: the view of the local screen model on a
// terminal and the local keyboard. Without a sysop terminal (the caller's line
// is standard I/O) there is no view and no keyboard.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/charset.h"
#include "core/screen_model.h"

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
    // Every descriptor a wait for keys must watch (by default waitFd()).
    virtual void addWaitFds(std::vector<int>& fds) const { fds.push_back(waitFd()); }
    // True when a decoded key is ready for readKey().
    virtual bool keyWaiting() { return false; }
    // The longest a wait may last before readKey() has something to do even
    // without new input (a held ESC that is due); -1 when there is no limit.
    virtual int maxWaitMs() const { return -1; }
    virtual void bell() {}
    // A line of the view's own below the 25 rows, where the terminal has room.
    virtual void setFooter(const std::string&) {}
    // Hands the terminal to another program (the sysop shell) and back.
    virtual void suspend() {}
    virtual void resume() {}
    // Runs the sysop's shell where the key that asked for it was typed; by
    // default `localShell` on this terminal, handed over around it. Returns
    // what the shell's start returned (0 or an errno).
    virtual int runShell(const std::function<int()>& localShell) {
        suspend();
        const int result = localShell();
        resume();
        return result;
    }
    // Where the key readKey() returned last was typed: 0 for this console's
    // own keyboard, which stays while the door runs; another number for a
    // keyboard that may go away (a monitor's), never used again for another.
    virtual unsigned long lastKeySource() const { return 0; }
    // Whether that keyboard has gone (a monitor detached or its connection
    // closed): its sysop is no longer there.
    virtual bool keySourceGone(unsigned long source) const { return source != 0; }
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
// take SIGTERM for itself. With `leaveLastLines` the rows down to the cursor
// stay readable on the terminal after the view ends (the door's last words).
std::unique_ptr<LocalConsole> makeTerminalConsole(bool leaveLastLines = true);

// The Unicode character of a CP437 byte: cp437ToUnicode in core/charset.h.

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
